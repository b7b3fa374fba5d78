#pragma once
// The five windows that live from load to LibExit, in creation order.
namespace est30::lookup {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
}  // namespace est30::lookup

namespace est30::host {

extern lookup::TF_PesquisaGlobal* F_PesquisaGlobal;
extern lookup::TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern lookup::TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern lookup::TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

// Creates them hidden (F_Erro last).
void criarJanelasCompartilhadas();
// For each in the same order: clear the reference, then destroy the window.
void destruirJanelasCompartilhadas();
int janelasCompartilhadasVivas();

}  // namespace est30::host
