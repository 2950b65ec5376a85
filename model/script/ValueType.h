// The type of a variable or of an evaluated value, and the holder in which a
// script looks a variable up. Both are stored in the game file as numbers.
#pragma once

namespace qrv2 {

enum class ValueType : int {
    NONE = 0,     // no value
    INTEGER = 1,  // a 32-bit signed integer
    STRING = 2,   // a text
    OBJECT = 3,   // a running object (ObjectInstance)
};

// Written in the script text as its digit.
enum class VariableScope : int {
    OBJECT = 0,
    ROOM = 1,
    MAP = 2,
    GAME = 3,
    FOREIGN = 4,  // the object in the script's foreign slot
    INTERFACE = 5,
    APPLICATION = 6,
};

}  // namespace qrv2
