#pragma once

#include <string>

// The receiver of a QzAlertView's fruit callbacks: the steps of the minus and plus buttons,
// the confirmed gift or ask count with its words, and the confirmation of a gift. The fruit
// gift and ask picker implements all five. Main thread.
class QzAlertViewDelegate {
public:
    virtual ~QzAlertViewDelegate() = default;

    virtual void subFruitCount(int step) = 0;
    virtual void addFruitCount(int step) = 0;
    virtual void donateTessaro(const std::string& count, const std::string& saySomething) = 0;
    virtual void askForTessaro(const std::string& count, const std::string& saySomething) = 0;
    virtual void confirmDonateTessaro() = 0;
};
