#pragma once
// Texts about the module itself that several windows show.
#include <QString>

namespace est30::forms {

// A window still open after LibExit: what it needs is gone.
inline const QString kModuloFinalizado =
    QStringLiteral("O módulo já foi finalizado (LibExit); recarregue-o antes de usá-lo.");

}  // namespace est30::forms
