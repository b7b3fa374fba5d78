// The lookup dialogs' text logic on arbitrary input: framing a caller's
// query, the search, situation and ordering lines, the oldest dialog's
// pattern and the free-statement sorter. Input: fields separated by U+0001
// (inner query, column, operator, value, order field, active field); the
// first byte picks the case mode, the search mode and the check boxes.
#include "FuzzInput.h"

#include "lookup/LookupText.h"

using namespace est30::lookup;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const QStringList f = est30::fuzz::fields(est30::fuzz::text(data + 1, size - 1), 6);
    const CaseMode modo = static_cast<CaseMode>(flags % 3);
    const ModoPesquisa pesquisa = static_cast<ModoPesquisa>((flags / 3) % 3);

    QStringList lines;
    MontarConsulta(lines, f[0], flags & 0x10 ? frameGlobal5() : frameGlobal5Report(), f[4]);
    AplicarPesquisa(lines, f[1], modo, f[2], f[3]);
    const QString situacao = FiltroSituacao(f[5], flags & 0x20, flags & 0x40);
    if (!situacao.isEmpty())
        lines.insert(marcador(lines, kWhereMarker), situacao);
    AplicarOrdem(lines, f[4]);
    (void)Predicado(f[2], f[3]);
    (void)PadraoPesquisa(pesquisa, f[3]);
    (void)ordenarTexto(f[0], f[4]);
    (void)ordenarTexto(lines.join(u'\n'), f[1]);
    (void)trimControl(f[3]);
    (void)doubleQuoted(f[4]);
    return 0;
}
