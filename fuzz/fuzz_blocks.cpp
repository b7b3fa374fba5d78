// HabilitaBlocosSQL on arbitrary statements and block names: the optional
// blocks switched on or off, the text written back into a query, which
// parses its parameters again. Input: names (comma-separated), U+0001, the
// statement; the first byte's low bit chooses on or off.
#include "FuzzInput.h"

#include "data/U_KRELO.h"
#include "db/DbError.h"
#include "db/Query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool ativar = data[0] & 1;
    const QStringList parts = est30::fuzz::fields(est30::fuzz::text(data + 1, size - 1), 2);
    const QStringList names = parts[0].split(u',');
    try {
        est30::db::Query q(QStringLiteral("Fuzz_Base"));  // never run: no database needed
        q.setText(parts.mid(1).join(QChar(1)));
        est30::data::HabilitaBlocosSQL(q, names, ativar);
        (void)est30::data::HabilitaBlocosTexto(q.text(), names, !ativar);
    } catch (const est30::db::DbError&) {
    }
    return 0;
}
