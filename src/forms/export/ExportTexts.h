/*
 * The fixed Portuguese texts of the export questions, messages and titles, as shared constants
 * used by the export engine, the export window and the spreadsheet opener.
 */
#pragma once
// The texts the export operations show, exactly as users know them.
#include <QString>

namespace est30::forms::exporttexts {

// The \r\n splits the question onto a second line in the dialog.
inline const QString kSobrescrever =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
inline const QString kExportadoComSucesso = QStringLiteral("Relatório exportado com sucesso");
inline const QString kConcluidoTitulo = QStringLiteral(".:: Processo Concluído ::.");
inline const QString kConcluidoPergunta = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
// Shown by the second spreadsheet layout for any failure, whatever its cause.
inline const QString kErroAoGerar =
    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
inline const QString kAdvertenciaTitulo = QStringLiteral(".:: Advertência ::.");
// Shown only after both the desktop default and soffice failed to open the file.
inline const QString kSemPlanilha = QStringLiteral(
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!");
inline const QString kCaminhoVazio =
    QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
// A sheet holds 1,048,575 data rows; the rest went on to further sheets.
inline const QString kContinuaEm =
    QStringLiteral("O relatório tem mais linhas do que uma planilha comporta (1.048.575). "
                   "As linhas seguintes continuam nas planilhas: %1.");

}  // namespace est30::forms::exporttexts
