#pragma once
// The glyphs of the module's tool-bar buttons, drawn for the module so that
// every window shows the same picture for the same action on any desktop
// theme (and offscreen). Each is drawn at the size asked for.
#include <QIcon>

class QToolButton;

namespace est30::forms {

enum class Glyph {
    Sair,        // a door with an arrow out
    Imprime,     // a printer
    Visualiza,   // a page under a magnifier
    Exportar,    // a page with an arrow out
    Envia,       // an envelope
    Localizar,   // a magnifier
    Detalhes,    // a page of lines
    Grafico,     // a bar chart
    Salvar,      // a disk
    Ok,          // a tick
    Cancel,      // a cross
    Table,       // a grid
    MarcarTodos,
    DesmarcarTodos,
    InverterSelecao,
};

QIcon toolGlyph(Glyph glyph);

}  // namespace est30::forms
