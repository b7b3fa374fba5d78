#pragma once
// A message box with a caption of its own (".:: Processo Concluído ::."),
// which the message helper does not take: the scripted presenter of tests
// still sees and answers it.
#include "forms/MessageDialog.h"

namespace est30::forms {

MsgButton titledMessage(MsgType icon, const QString& caption, const QString& text, std::vector<MsgButton> buttons);

}  // namespace est30::forms
