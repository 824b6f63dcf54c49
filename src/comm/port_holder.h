#pragma once

// Something of this program that holds the host port open for a while, such as the readings
// monitor. An exchange with the interface takes the port from it first and gives it back
// afterwards.
class CPort_Holder {
public:
    virtual ~CPort_Holder() = default;
    // Closes the port; returns once it is closed. Nothing happens when it is not held.
    virtual void LetGo() = 0;
    // Opens the port again, if it was held when LetGo was called.
    virtual void TakeBack() = 0;
};
