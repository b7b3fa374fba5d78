// Rows every KRELO database starts with: DUAL's single row and the messages
// PKG_ERRO.MENSAGEM_ERRO shows for the server errors users meet most.
#include "server/SchemaParts.h"
#include "server/SqliteStatement.h"

namespace est30::server {

namespace {

// One code and its user-facing text; both point at string literals that live for the whole
// program.
struct ErrorMessage {
    const char* code;
    const char* message;
};

// Codes are written in the ORA-NNNNN form that PKG_ERRO's lookup extracts from a raw error and
// matches against CODIGO_ERRO.
const ErrorMessage kMessages[] = {
    {"ORA-00001", "Registro duplicado: já existe um registro com esta chave.\n"
                  "Verifique os dados informados."},
    {"ORA-00054", "O registro está sendo alterado por outro usuário.\n"
                  "Aguarde alguns instantes e tente novamente."},
    {"ORA-00904", "O sistema tentou usar um campo que não existe no banco de dados.\n"
                  "Verifique se o sistema e o banco de dados estão na mesma versão."},
    {"ORA-00942", "Tabela ou visão não encontrada no banco de dados.\n"
                  "Verifique se o sistema está atualizado e se o usuário tem permissão de acesso."},
    {"ORA-01017", "Usuário ou senha do banco de dados inválidos."},
    {"ORA-01400", "Um campo obrigatório não foi informado."},
    {"ORA-01403", "Nenhum registro encontrado."},
    {"ORA-01438", "Valor numérico maior que o permitido para o campo."},
    {"ORA-01476", "Divisão por zero: um dos valores usados no cálculo é zero."},
    {"ORA-01722", "Número inválido: um valor informado não é um número válido."},
    {"ORA-01843", "Mês inválido: verifique as datas informadas."},
    {"ORA-01847", "Dia do mês inválido: verifique as datas informadas."},
    {"ORA-01861", "Data em formato inválido: informe as datas como dd/mm/aaaa."},
    {"ORA-01979", "Senha do papel de acesso ao banco de dados inválida.\n"
                  "Verifique a configuração do sistema."},
    {"ORA-02291", "Registro pai não encontrado: o código informado não existe no cadastro relacionado."},
    {"ORA-02292", "Este registro não pode ser excluído porque existem registros que dependem dele."},
    {"ORA-03113", "A conexão com o banco de dados foi interrompida.\n"
                  "Feche o sistema e entre novamente."},
    {"ORA-03114", "Sem conexão com o banco de dados.\n"
                  "Feche o sistema e entre novamente."},
    {"ORA-06502", "Valor inválido: um dado informado não tem o tipo ou o tamanho esperado."},
    {"ORA-12899", "Texto maior que o tamanho permitido para o campo."},
};

}  // namespace

// Needs DUAL and KRELO__MENSAGEM_ERRO to exist already, since it only inserts into them.
void insertFixedRows(sqlite3* db)
{
    // The WHERE NOT EXISTS guard adds 'X' only to an empty DUAL, so calling this on a database
    // that already has its row adds no second one.
    exec(db, "INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)");
    // Prepared once and rebound for each pair; OR IGNORE skips a pair that would break a table
    // constraint instead of failing, leaving the stored row as it is.
    Statement ins(db, "INSERT OR IGNORE INTO KRELO__MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES (?, ?)");
    for (const ErrorMessage& m : kMessages) {
        // Static binding fits here because the literals outlive the statement.
        ins.bindStaticText(1, m.code);
        ins.bindStaticText(2, m.message);
        ins.run();
    }
}

}  // namespace est30::server
