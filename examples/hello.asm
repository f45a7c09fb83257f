; hello.asm - prints a greeting on the terminal and halts.
;
; The Vireo is word-addressed: every address holds one 16-bit word. The terminal
; on I/O channel 0 prints the low byte of each word sent to it, so the text is
; stored one character per word (.string) and ended by a zero word.
;
;   vireo-asm hello.asm -o hello.ROM && vireo hello.ROM

        .org $0400              ; RAM is $0000-$1fff; the stack uses $0100-$02ff

start:  SID                     ; no interrupts: a key typed now would enter the
                                ; interrupt 2 handler, and this program has none
        LDXN 0                  ; X := 0, the index of the next character
next:   LDAAX message           ; A := the word at message + X (sets Z when zero)
        BZS done                ; the zero word ends the text
        SNDA 0                  ; send A to channel 0: the terminal prints it
        INX
        JMP next
done:   SNDN '\r'               ; end the line: SNDN sends its operand itself
        HLT                     ; stop; the emulator reports the software halt

message:
        .string "Hello from the Vireo!"
        .word 0

        .org $FFFF              ; the reset vector: the address the CPU starts at
        .word start
