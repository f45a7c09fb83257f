; stack.asm - subroutines two ways, and the stack under them.
;
; JSR/RTS keep the return address in one register, RTS, with its flag r. A
; subroutine that calls another with JSR would lose its own return address, so
; it pushes RTS on the stack first (PSHRT) and pops it back (POPRT) before it
; returns.
;
; JSPH/RSPOP keep the return address on the stack itself, so calls nest to any
; depth, recursion included. The stack grows upward from the base stored at
; $FFFE ($0100 after start-up); SP holds the address of the next free word.
;
;   vireo-asm stack.asm -o stack.ROM && vireo stack.ROM

        .equ TERMINAL 0

        .org $0400
start:  SID
        LDXN title
        JSR print_line          ; print_line itself calls print_text with JSR
        LDAN 9
        JSPH countdown          ; recursive: prints 987654321123456789
        SNDN '\r'
        LDXN goodbye
        JSR print_line
        HLT

; print_line: prints the zero-ended text at address X and ends the line.
print_line:
        PSHRT                   ; push RTS, our way back (and clear r)
        JSR print_text          ; this JSR overwrites RTS...
        POPRT                   ; ...so pop ours back (and set r again)
        SNDN '\r'
        RTS

; print_text: prints the zero-ended text at address X.
print_text:
        LDAAX 0
        BZS pt_done
        SNDA TERMINAL
        INX
        JMP print_text
pt_done:
        RTS

; countdown: prints the digits A, A-1, ... 1 on the way in and 1, 2, ... A on
; the way back out. Every call keeps its own A on the stack, below the return
; address that its JSPH pushes; the stack holds two words per level.
countdown:
        CPAN 0
        BEQ cd_return           ; countdown of 0 prints nothing
        PSH                     ; keep A for the way back
        ADN '0'
        SNDA TERMINAL           ; print A as a digit
        SUN '0'+1               ; take the '0' off again, and count down by one
        JSPH countdown          ; push the return address, jump
        POP                     ; A as it was in this call
        ADN '0'
        SNDA TERMINAL
cd_return:
        RSPOP                   ; pop the return address into PC

title:  .string "Subroutines and the stack"
        .word 0
goodbye:
        .string "Back at the top, with the stack as it was."
        .word 0

        .org $FFFF
        .word start
