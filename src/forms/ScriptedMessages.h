#pragma once
// For tests: while alive, message boxes are not shown but recorded, and
// answered from a queue (or with their default button when the queue is empty).
#include "forms/MessageDialog.h"

#include <deque>
#include <vector>

namespace est30::forms {

class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(MsgButton button);  // queued for the next message

    const std::vector<MessageRequest>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }

private:
    MessageDialog::Presenter previous_;
    std::deque<MsgButton> answers_;
    std::vector<MessageRequest> shown_;
};

}  // namespace est30::forms
