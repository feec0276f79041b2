// The virtual-key codes that the key rules and the stored key settings
// (Interruption_key) use, by name.
#pragma once

enum TVirtualKey : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18, // Alt
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33, // Page Up
    VK_NEXT = 34,  // Page Down
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_0 = 48,
    VK_A = 65,
    VK_C = 67,
    VK_F = 70,
    VK_V = 86,
    VK_X = 88,
    VK_Z = 90,
    VK_LWIN = 91,
    VK_ADD = 107,      // numeric keypad +
    VK_SUBTRACT = 109, // numeric keypad -
    VK_F1 = 112,
    VK_F12 = 123,
    VK_OEM_PLUS = 187,
    VK_OEM_MINUS = 189,
};
