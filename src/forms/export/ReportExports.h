#pragma once
// The export operations seen from the print window. The exports library
// installs itself here (installExports()), so the print window needs neither
// the report engine nor the spreadsheet writer of its own.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QObject;

namespace est30::db {
class Query;
}

namespace est30::forms {

class TF_Print_Form5;

// The print window's spreadsheet writer `XLS`: what of its workbook outlives
// one save. A workbook is written whole at its close and is then done, so the
// workbook carried from save to save is its layout: the file name and the
// empty sheets that each save appends after the data.
struct XlsWorkbook {
    QString FileName;
    QStringList emptySheets;
};

class ReportExports {
public:
    virtual ~ReportExports() = default;

    virtual void exportar_relatorio(TF_Print_Form5& form, db::Query& Q_Registro, QObject* ppRelatorio,
                                    int32_t NumeroTotalColunas) = 0;
    virtual void exportar_excel(TF_Print_Form5& form, db::Query& Q_Registro, const QString& caminho,
                                int32_t NumeroTotalColunas) = 0;
    virtual void exportar_excel2(TF_Print_Form5& form, db::Query& Q_Registro, const QString& caminho) = 0;
    virtual void exportar_pdf(TF_Print_Form5& form, QObject* ppRelatorio, const QString& caminho) = 0;
    virtual void abrir_planilha(TF_Print_Form5& form, const QString& arquivo) = 0;

    static std::shared_ptr<ReportExports> current() { return slot(); }
    // Returns the previous one.
    static std::shared_ptr<ReportExports> install(std::shared_ptr<ReportExports> exports)
    {
        auto previous = std::move(slot());
        slot() = std::move(exports);
        return previous;
    }

private:
    static std::shared_ptr<ReportExports>& slot()
    {
        static std::shared_ptr<ReportExports> exports;
        return exports;
    }
};

}  // namespace est30::forms
