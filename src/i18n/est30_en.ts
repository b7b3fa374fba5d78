<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>MessageDialog</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;All</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>N&amp;o to All</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Yes to &amp;All</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>TF_Print_Form5</name>
    <message>
        <source>Relatorio</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>&amp;Envia</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation>View the report on video</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation>Send E-mail</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>est30</name>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido.</source>
        <translation>&apos;%1&apos; is not a valid integer value.</translation>
    </message>
    <message>
        <source>A grade não tem coluna para %1.</source>
        <translation>The grid has no column for %1.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; deve começar com sqlite: ou odbc:.</source>
        <translation>The connection &apos;%1&apos; must begin with sqlite: or odbc:.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; não está aberta e não há configuração para abri-la.</source>
        <translation>The connection &apos;%1&apos; is not open and there are no settings to open it.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; não existe.</source>
        <translation>The connection &apos;%1&apos; does not exist.</translation>
    </message>
    <message>
        <source>A conexão entregue ao módulo (DBSync) não é uma conexão aberta deste programa.</source>
        <translation>The connection handed to the module (DBSync) is not an open connection of this program.</translation>
    </message>
    <message>
        <source>A conexão entregue ao módulo não é uma conexão aberta deste programa.</source>
        <translation>The connection handed to the module is not an open connection of this program.</translation>
    </message>
    <message>
        <source>A linha %1 não existe.</source>
        <translation>Row %1 does not exist.</translation>
    </message>
    <message>
        <source>A senha do papel KRELO_USER falta ou não é válida nas configurações (%1).</source>
        <translation>The password of the role KRELO_USER is missing or not valid in the settings (%1).</translation>
    </message>
    <message>
        <source>ATENÇÃO! %1 não localizada.Por favor verifique.</source>
        <translation>ATTENTION! %1 not found. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Final deverá ser maior ou igual a Data Abate Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The end Slaughter Date must be on or after the start Slaughter Date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Final informada não é uma data válida. Por favor verifique.</source>
        <translation>ATTENTION! The end Slaughter Date given is not a valid date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>ATTENTION! The start Slaughter Date given is not a valid date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The end Block Date must be on or after the start Block Date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Final informada não é uma data válida. Por favor verifique.</source>
        <translation>ATTENTION! The end Block Date given is not a valid date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>ATTENTION! The start Block Date given is not a valid date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Final deverá ser maior ou igual a Data Produção Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The end Production Date must be on or after the start Production Date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Final informada não é uma data válida. Por favor verifique.</source>
        <translation>ATTENTION! The end Production Date given is not a valid date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>ATTENTION! The start Production Date given is not a valid date. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Abate Final. Por favor verifique.</source>
        <translation>ATTENTION! The end Slaughter Date must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Abate Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The start Slaughter Date must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.</source>
        <translation>ATTENTION! The end Block Date must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The start Block Date must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Produção Final. Por favor verifique.</source>
        <translation>ATTENTION! The end Production Date must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Produção Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The start Production Date must be given. Please check.</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server&apos;s date/time is very different from the local computer&apos;s.</translation>
    </message>
    <message>
        <source>Não há espaço para as páginas da visualização na pasta %1: %2. As %3 páginas geradas podem ser vistas; imprima ou exporte o relatório para tê-lo inteiro.</source>
        <translation>There is no room for the preview&apos;s pages in the folder %1: %2. The %3 pages made so far can be viewed; print or export the report to have all of it.</translation>
    </message>
    <message>
        <source>Nenhuma página foi impressa: o relatório tem %1 página(s) e o intervalo pedido começa na página %2.</source>
        <translation>No page was printed: the report has %1 page(s) and the range asked for starts at page %2.</translation>
    </message>
    <message>
        <source>Erro ao gravar o arquivo %1: %2</source>
        <translation>Error writing the file %1: %2</translation>
    </message>
    <message>
        <source>Esta consulta só avança; não pode voltar.</source>
        <translation>This query only moves forward; it cannot move back.</translation>
    </message>
    <message>
        <source>Falha na pesquisa do Campo (%1).</source>
        <translation>The search of the field (%1) failed.</translation>
    </message>
    <message>
        <source>Nenhum arquivo de destino foi informado.</source>
        <translation>No target file was given.</translation>
    </message>
    <message>
        <source>Não existe dados para ser impresso!</source>
        <translation>There is no data to print!</translation>
    </message>
    <message>
        <source>Não foi possível conectar &apos;%1&apos; ao banco de dados.</source>
        <translation>Could not connect &apos;%1&apos; to the database.</translation>
    </message>
    <message>
        <source>Não foi possível criar %1: %2</source>
        <translation>Could not create %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar na pasta %1: %2</source>
        <translation>Could not write in the folder %1: %2</translation>
    </message>
    <message>
        <source>Não há banco de dados para conectar: informe &apos;uri&apos; em %1 ou EST30_DB.</source>
        <translation>There is no database to connect to: set &apos;uri&apos; in %1 or EST30_DB.</translation>
    </message>
    <message>
        <source>Não há driver de banco de dados para conexões &apos;%1:&apos;.</source>
        <translation>There is no database driver for &apos;%1:&apos; connections.</translation>
    </message>
    <message>
        <source>O arquivo %1 é somente leitura; escolha outro nome ou libere o arquivo.</source>
        <translation>The file %1 is read-only; choose another name or release the file.</translation>
    </message>
    <message>
        <source>O campo &apos;%1&apos; não existe.</source>
        <translation>The field &apos;%1&apos; does not exist.</translation>
    </message>
    <message>
        <source>O destino %1 não é um arquivo comum.</source>
        <translation>The target %1 is not a regular file.</translation>
    </message>
    <message>
        <source>O destino %1 é o arquivo do banco de dados em uso; escolha outro nome.</source>
        <translation>The target %1 is the database file in use; choose another name.</translation>
    </message>
    <message>
        <source>O destino %1 tem o nome de um arquivo auxiliar do banco de dados em uso (-journal, -wal, -shm); escolha outro nome.</source>
        <translation>The target %1 has the name of a side file of the database in use (-journal, -wal, -shm); choose another name.</translation>
    </message>
    <message>
        <source>O destino %1 é um atalho para um arquivo que não existe.</source>
        <translation>The target %1 is a link to a file that does not exist.</translation>
    </message>
    <message>
        <source>O módulo já foi finalizado (LibExit); recarregue-o antes de usá-lo.</source>
        <translation>The module has been finalised (LibExit); load it again before using it.</translation>
    </message>
    <message>
        <source>O parâmetro &apos;%1&apos; não existe no comando.</source>
        <translation>The parameter &apos;%1&apos; does not exist in the statement.</translation>
    </message>
    <message>
        <source>O parâmetro &apos;%1&apos; não tem valor.</source>
        <translation>The parameter &apos;%1&apos; has no value.</translation>
    </message>
    <message>
        <source>O relatório só pode ser aberto depois que o sistema entregar a conexão ao módulo (DBSync).</source>
        <translation>The report can only be opened after the system has handed its connection to the module (DBSync).</translation>
    </message>
    <message>
        <source>Operação não permitida com a consulta fechada.</source>
        <translation>Operation not allowed on a closed query.</translation>
    </message>
    <message>
        <source>Operação não permitida com o banco de dados conectado.</source>
        <translation>Operation not allowed while the database is connected.</translation>
    </message>
    <message>
        <source>Índice de campo fora do limite.</source>
        <translation>Field index out of range.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo de tradução &quot;%1&quot;: %2.</source>
        <translation>The translation file &quot;%1&quot; could not be read: %2.</translation>
    </message>
    <message>
        <source>o arquivo não pode ser aberto</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>erro de leitura</source>
        <translation>read error</translation>
    </message>
    <message>
        <source>nenhum idioma no arquivo</source>
        <translation>no language in the file</translation>
    </message>
</context>
</TS>
