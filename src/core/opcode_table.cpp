#include "core/opcode_table.h"

namespace vireo {

// Words above $FF skip the table, whose index covers only $00-$FF.
DecodedInstruction decodeInstruction(Word opcodeWord) {
    if (opcodeWord > 0xFF) return kInvalidHighOpcode;
    return kOpcodeTable[opcodeWord];
}

}  // namespace vireo
