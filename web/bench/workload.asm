; The machine core's benchmark workload (bench/core_bench.cpp) as a ROM: a loop of 64
; rounds with indexed, indirect and indirect-indexed loads and stores, ADD/ADN/ADM,
; compares, an untaken BEQ and a taken BNE, a push and a pop around a JSR/RTS call, and a
; JSPH/RSPOP call every round, started again for ever. Word for word the program that the
; benchmark puts at $0000, with the same pointers at $0700-$0702.
start:  LDXN    0
loop:   LDAAX   $0800
        ADN     3
        STAAX   $0A00
        LDBI    $0700
        ADD
        STAIAX  $0701
        CPAN    $7FFF
        BEQ     never           ; never taken
        PSH
        JSR     sub
        POP
        JSPH    stack_sub
        INX
        CPXN    64
        BNE     loop            ; taken 63 times in 64
        JMP     start
sub:    LDA     $0900
        ADM     $0901
        STA     $0902
        LDAIAX  $0702
        RTS
stack_sub:
        PSHB
        POPB
        RSPOP
never:  HLT

        .org $0700
        .word $0C00, $0E00, $1000
