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
    // The lights now. Where the platform reports changes, this takes the reports waiting on
    // ChangeDescriptor.
    KeyboardIndicatorState Read() const;
    // A descriptor that becomes readable when a light may have changed, so a caller can sleep
    // until then; -1 where the platform reports no changes.
    int ChangeDescriptor() const { return change_descriptor_; }

private:
    void* session_ = nullptr;
    int change_descriptor_ = -1;
};
