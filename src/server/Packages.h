#pragma once
// The package routines as SQLite functions. Routines that read or change the
// session take the connection's SessionState as their user data.
struct sqlite3_context;
struct sqlite3_value;

namespace est30::server::packages {

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

// KRELO.PKG_KRELO, KRELO.SET_NLS_PARAMETERS
void getEmpresa(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void setEmpresa(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void setNlsParameters(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// KRELO.PKG_ERRO
void mensagemErro(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL
void gravaInconsistencia(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void zeraInconsistencia(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// KRELO_PCP.PKG_PARAMETROS
void formataCodRastreabilidade(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void reformataCodRastreabilidade(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace est30::server::packages
