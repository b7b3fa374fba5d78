/*
 * Holds the module's five shared windows in global pointers. criarJanelasCompartilhadas builds
 * them with no parent, in a fixed order. destruirJanelasCompartilhadas hands each pointer to
 * destruir in that same order. janelasCompartilhadasVivas reports how many pointers are still set.
 */
#include "host/SharedWindows.h"

#include "errors/TF_Erro.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "lookup/TF_PesquisaGlobal5Report.h"

#include <QApplication>

namespace est30::host {

lookup::TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
lookup::TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
lookup::TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
lookup::TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

void criarJanelasCompartilhadas()
{
    F_PesquisaGlobal = new lookup::TF_PesquisaGlobal(nullptr);
    F_PesquisaGlobal2 = new lookup::TF_PesquisaGlobal2(nullptr);
    F_PesquisaGlobal5 = new lookup::TF_PesquisaGlobal5(nullptr);
    F_PesquisaGlobal5Report = new lookup::TF_PesquisaGlobal5Report(nullptr);
    errors::F_Erro = new errors::TF_Erro(nullptr);
}

namespace {
// The reference is cleared before the delete, so any code reached while the window is being
// destroyed sees null instead of a half-destroyed window.
template <typename T>
void destruir(T*& ref)
{
    T* w = ref;
    ref = nullptr;
    // A host that ended its QApplication before LibExit: a widget cannot go
    // without it, so the window is only let go.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        delete w;
}
}  // namespace

void destruirJanelasCompartilhadas()
{
    destruir(F_PesquisaGlobal);
    destruir(F_PesquisaGlobal2);
    destruir(F_PesquisaGlobal5);
    destruir(F_PesquisaGlobal5Report);
    destruir(errors::F_Erro);
}

// Each set pointer adds 1 through the bool-to-int conversion, so the result runs from 0 to 5: 5
// right after criarJanelasCompartilhadas and 0 after destruirJanelasCompartilhadas.
int janelasCompartilhadasVivas()
{
    return (F_PesquisaGlobal != nullptr) + (F_PesquisaGlobal2 != nullptr) + (F_PesquisaGlobal5 != nullptr)
        + (F_PesquisaGlobal5Report != nullptr) + (errors::F_Erro != nullptr);
}

}  // namespace est30::host
