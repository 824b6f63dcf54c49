#pragma once

// The lock keys' lights, for the status bar. Where the session cannot tell (no X display),
// every light reads as off.
struct KeyboardIndicatorState {
    bool caps_lock = false;
    bool num_lock = false;
    bool scroll_lock = false;
    bool operator==(const KeyboardIndicatorState&) const = default;
};

class CKeyboard_Indicators {
public:
    CKeyboard_Indicators();
    ~CKeyboard_Indicators();
    CKeyboard_Indicators(const CKeyboard_Indicators&) = delete;
    CKeyboard_Indicators& operator=(const CKeyboard_Indicators&) = delete;

    // False when the lights cannot be read here.
    bool Available() const { return session_ != nullptr; }
    KeyboardIndicatorState Read() const;

private:
    void* session_ = nullptr;
};
