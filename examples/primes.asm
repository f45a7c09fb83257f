; primes.asm - prints the prime numbers below 1000 (the sieve of Eratosthenes).
;
; The Vireo has no multiply or divide instruction: the sieve crosses out the
; multiples of each prime by adding the prime again and again, and the decimal
; printer finds each digit by subtracting a power of ten until it no longer fits.
;
; Shows indexed addressing (LDAAX, STAAX, STAAY, LDBAY), compares and branches,
; JSR/RTS subroutines, and data in RAM: the words a ROM file loads become
; write-protected, so the sieve lives in memory the file does not fill.
;
;   vireo-asm primes.asm -o primes.ROM && vireo primes.ROM

        .equ LIMIT 1000         ; the primes below this number are printed
        .equ SIEVE $1000        ; LIMIT words of RAM: word n stays 0 while n may be prime
        .equ TERMINAL 0

        .org $0400
start:  SID                     ; this program takes no interrupts
        LDXN title
        JSR print_text

        ; Clear the sieve: RAM keeps what an earlier run left in it.
        LDXN 0
        LDAN 0
clear:  STAAX SIEVE             ; the word at SIEVE + X := A, that is 0
        INX
        CPXN LIMIT
        BNE clear

        LDXN 2                  ; X: the candidate, from 2 up
candidate:
        LDAAX SIEVE             ; A := the word at SIEVE + X
        BZC next                ; not zero: crossed out, a multiple of a smaller prime
        TXA                     ; X is prime: print it and a blank
        JSR print_number
        SNDN ' '
        TXA                     ; now cross out 2X, 3X, ... below LIMIT
        TAB                     ; B := X, the step
        ADD                     ; A := A + B = 2X, the first multiple
cross:  CPAN LIMIT
        BGE next                ; A >= LIMIT: this prime is done
        TAY
        STAAY SIEVE             ; the word at SIEVE + A := A, which is not zero
        ADD                     ; A := the next multiple
        JMP cross
next:   INX
        CPXN LIMIT
        BNE candidate
        SNDN '\r'
        HLT

; print_text: prints the zero-ended text at address X.
print_text:
        LDAAX 0                 ; A := the word at X + 0
        BZS pt_done
        SNDA TERMINAL
        INX
        JMP print_text
pt_done:
        RTS

; print_number: prints A in decimal, without leading zeros. Keeps X.
print_number:
        PSHX                    ; save the caller's X on the stack
        LDYN 0                  ; Y: the index of the power of ten
        CU1                     ; user flag U1: set once a digit has been printed
pn_digit:
        LDXN '0'                ; X counts this digit, as its ASCII character
        LDBAY powers            ; B := the power of ten for this digit
pn_count:
        CPB                     ; compare A with B
        BLT pn_show             ; A < B: the digit is complete
        SUB                     ; A := A - B
        INX
        JMP pn_count
pn_show:
        CPXN '0'
        BNE pn_print            ; a digit other than 0 is always printed,
        B1S pn_print            ; a 0 after another digit too,
        CPYN 4
        BNE pn_skip             ; and a leading 0 only as the last digit (the number 0)
pn_print:
        SU1
        SNDX TERMINAL
pn_skip:
        INY
        CPYN 5
        BNE pn_digit
        POPX                    ; the caller's X again
        RTS

powers: .word 10000, 1000, 100, 10, 1
title:  .string "Primes below 1000:\r"
        .word 0

        .org $FFFF
        .word start
