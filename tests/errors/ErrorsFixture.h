#pragma once
// A real database adopted as "Data_Base", the fixture plant with a current
// company, and modal windows recorded instead of entering a loop.
#include "QtTestApp.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "errors/ModalRunner.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <functional>

namespace est30::testing {

class ErrorsFixture : public WithQtApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        db.loadPlantFixture();
        // Each case records its own inconsistencies.
        db.runScript(QStringLiteral("DELETE KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO"));
        db.runScript(QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(1); END;"));
        previous = errors::setModalRunner([this](QDialog& d) {
            shown.push_back(d.objectName());
            return onShow ? onShow(d) : int(QDialog::Accepted);
        });
    }
    void TearDown() override { errors::setModalRunner(previous); }

    int count(const QString& table)
    {
        db::Query q(&db.database());
        q.setText(QStringLiteral("select count(*) n from ") + table);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    // Rows a failed accounting run leaves for the server to record.
    void pendente(int empresa, const QString& data, int chave, const QString& especie, const QString& documento,
                  const QString& descricao)
    {
        db::Query q(&db.database());
        q.setText(QStringLiteral(
            "insert into krelo_fis.inconsistencia_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro) "
            "values (:e, to_date(:d, 'DD/MM/YYYY'), :c, :esp, :doc, :descr)"));
        q.bindInteger(QStringLiteral("e"), empresa);
        q.bindText(QStringLiteral("d"), data);
        q.bindInteger(QStringLiteral("c"), chave);
        q.bindText(QStringLiteral("esp"), especie);
        q.bindText(QStringLiteral("doc"), documento);
        q.bindText(QStringLiteral("descr"), descricao);
        q.ExecSQL();
    }

    TestDatabase db;
    errors::ModalRunner previous;
    std::vector<QString> shown;
    std::function<int(QDialog&)> onShow;
};

}  // namespace est30::testing
