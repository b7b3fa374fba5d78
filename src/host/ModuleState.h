#pragma once
#include <QString>

namespace est30::host {

// Loaded: start-up done, no host handle. Synchronised: the host's handle is
// adopted. Finalised: LibExit ran; only unloading may follow.
enum class ModuleState { Loaded, Synchronised, Finalised };

inline QString stateName(ModuleState s)
{
    switch (s) {
    case ModuleState::Loaded:
        return QStringLiteral("Loaded");
    case ModuleState::Synchronised:
        return QStringLiteral("Synchronised");
    case ModuleState::Finalised:
        return QStringLiteral("Finalised");
    }
    return {};
}

}  // namespace est30::host
