// The key table: GLFW's layout-independent key codes to Windows virtual-key codes.
#include "engine/src/keymap.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace eng {

namespace {
// Gives one code per key, with 0 for unmapped. The range tests rely on GLFW numbering letters,
// digits, function keys and keypad digits consecutively.
int Single(int glfwKey) {
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return 65 + (glfwKey - GLFW_KEY_A);
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return 48 + (glfwKey - GLFW_KEY_0);
    // F1 to F24 become 112 to 135; GLFW's F25 has no counterpart and falls through to 0.
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F24) return 112 + (glfwKey - GLFW_KEY_F1);
    // Keypad digits keep codes of their own: keypad 5 is 101, while the 5 in the top row is 53.
    if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) return 96 + (glfwKey - GLFW_KEY_KP_0);
    switch (glfwKey) {
        case GLFW_KEY_BACKSPACE: return 8;
        case GLFW_KEY_TAB: return 9;
        // Both Enter keys share 13, so the held count in the input code can reach 2, and the code
        // reads as down until both are released.
        case GLFW_KEY_ENTER: case GLFW_KEY_KP_ENTER: return 13;
        case GLFW_KEY_PAUSE: return 19;
        case GLFW_KEY_CAPS_LOCK: return 20;
        case GLFW_KEY_ESCAPE: return 27;
        case GLFW_KEY_SPACE: return 32;
        case GLFW_KEY_PAGE_UP: return 33;
        case GLFW_KEY_PAGE_DOWN: return 34;
        case GLFW_KEY_END: return 35;
        case GLFW_KEY_HOME: return 36;
        case GLFW_KEY_LEFT: return 37;
        case GLFW_KEY_UP: return 38;
        case GLFW_KEY_RIGHT: return 39;
        case GLFW_KEY_DOWN: return 40;
        case GLFW_KEY_PRINT_SCREEN: return 44;
        case GLFW_KEY_INSERT: return 45;
        case GLFW_KEY_DELETE: return 46;
        case GLFW_KEY_LEFT_SUPER: return 91;
        case GLFW_KEY_RIGHT_SUPER: return 92;
        case GLFW_KEY_MENU: return 93;
        case GLFW_KEY_KP_MULTIPLY: return 106;
        case GLFW_KEY_KP_ADD: return 107;
        case GLFW_KEY_KP_SUBTRACT: return 109;
        case GLFW_KEY_KP_DECIMAL: return 110;
        case GLFW_KEY_KP_DIVIDE: return 111;
        case GLFW_KEY_NUM_LOCK: return 144;
        case GLFW_KEY_SCROLL_LOCK: return 145;
        // GLFW names these keys by their place on a US keyboard, so the code follows the position,
        // not the character printed there on other layouts.
        case GLFW_KEY_SEMICOLON: return 186;
        case GLFW_KEY_EQUAL: return 187;
        case GLFW_KEY_COMMA: return 188;
        case GLFW_KEY_MINUS: return 189;
        case GLFW_KEY_PERIOD: return 190;
        case GLFW_KEY_SLASH: return 191;
        case GLFW_KEY_GRAVE_ACCENT: return 192;
        case GLFW_KEY_LEFT_BRACKET: return 219;
        case GLFW_KEY_BACKSLASH: return 220;
        case GLFW_KEY_RIGHT_BRACKET: return 221;
        case GLFW_KEY_APOSTROPHE: return 222;
        default: return 0;
    }
}
}  // namespace

int VirtualKeysFromGlfw(int glfwKey, int codes[2]) {
    // Modifiers: the generic code (shift 16, control 17, alt 18) and the sided one.
    switch (glfwKey) {
        // Reporting both codes lets a query for 16 see either shift while 160 and 161 tell them
        // apart. With both held, 16 is counted twice and stays down when one is let go.
        case GLFW_KEY_LEFT_SHIFT: codes[0] = 16; codes[1] = 160; return 2;
        case GLFW_KEY_RIGHT_SHIFT: codes[0] = 16; codes[1] = 161; return 2;
        case GLFW_KEY_LEFT_CONTROL: codes[0] = 17; codes[1] = 162; return 2;
        case GLFW_KEY_RIGHT_CONTROL: codes[0] = 17; codes[1] = 163; return 2;
        case GLFW_KEY_LEFT_ALT: codes[0] = 18; codes[1] = 164; return 2;
        case GLFW_KEY_RIGHT_ALT: codes[0] = 18; codes[1] = 165; return 2;
        default: break;
    }
    int code = Single(glfwKey);
    // Callers index arrays of kVirtualKeyCount entries with the result, so nothing outside 1 to
    // 255 may leave here. GLFW_KEY_UNKNOWN (-1) also ends up here, as 0.
    if (code <= 0 || code >= kVirtualKeyCount) return 0;
    codes[0] = code;
    // codes[1] is left unwritten, so callers must read only as many entries as the return value
    // says.
    return 1;
}

}  // namespace eng
