/*
 * Installs a presenter that records every request it receives and pops the next queued answer, or
 * returns the request's default button when none is queued; destruction restores whichever
 * presenter was installed before.
 */
#include "forms/ScriptedMessages.h"

namespace est30::forms {

ScriptedMessages::ScriptedMessages()
{
    previous_ = MessageDialog::setPresenter([this](const MessageRequest& r) {
        shown_.push_back(r);
        if (answers_.empty())
            return r.defaultButton;
        const MsgButton b = answers_.front();
        answers_.pop_front();
        return b;
    });
}

ScriptedMessages::~ScriptedMessages()
{
    MessageDialog::setPresenter(std::move(previous_));
}

void ScriptedMessages::answer(MsgButton button)
{
    answers_.push_back(button);
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& r : shown_)
        out << r.text;
    return out;
}

}  // namespace est30::forms
