; echo.asm - prints a prompt, then echoes every key typed, from an interrupt
; handler. The main program only idles.
;
; While the terminal's input queue holds a byte and interrupts are enabled, the
; machine enters interrupt 2: it saves PC in IRS, disables interrupts (flag D)
; and jumps to the address stored at $FFFC. The handler takes the byte from
; channel 0 and sends it back; RTI returns to the interrupted instruction and
; enables interrupts again. A key that arrives meanwhile waits in the queue.
;
;   vireo-asm echo.asm -o echo.ROM && vireo echo.ROM

        .equ TERMINAL 0         ; the I/O channel of the terminal

        .org $0400
start:  SID                     ; no interrupts while the prompt is printed
        LDXN 0
next:   LDAAX prompt
        BZS ready
        SNDA TERMINAL
        INX
        JMP next
ready:  SNDN '\r'
        CID                     ; enable interrupts: typed keys reach the handler
idle:   JMP idle                ; nothing else to do: wait for the next key

; The interrupt 2 handler, entered once for each typed key.
on_key: RCVA TERMINAL           ; A := the oldest typed byte, taken from the queue
        SNDA TERMINAL           ; print it (Enter sends a carriage return)
        RTI                     ; back to the idle loop, interrupts enabled again

prompt: .string "Echo: type something"
        .word 0

        .org $FFFC              ; the vector of interrupt 2 (terminal input)
        .word on_key
        .org $FFFF              ; the reset vector
        .word start
