<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="pt_BR">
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
        <translation>Relatorio</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;Visualiza</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>&amp;Envia</source>
        <translation>&amp;Envia</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation>Exibir o relatório em vídeo</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir o relatório</translation>
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation>Enviar E-mail</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Fechar a janela</translation>
    </message>
</context>
<context>
    <name>est30</name>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido.</source>
        <translation>&apos;%1&apos; não é um valor inteiro válido.</translation>
    </message>
    <message>
        <source>A grade não tem coluna para %1.</source>
        <translation>A grade não tem coluna para %1.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; deve começar com sqlite: ou odbc:.</source>
        <translation>A conexão &apos;%1&apos; deve começar com sqlite: ou odbc:.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; não está aberta e não há configuração para abri-la.</source>
        <translation>A conexão &apos;%1&apos; não está aberta e não há configuração para abri-la.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; não existe.</source>
        <translation>A conexão &apos;%1&apos; não existe.</translation>
    </message>
    <message>
        <source>A conexão entregue ao módulo (DBSync) não é uma conexão aberta deste programa.</source>
        <translation>A conexão entregue ao módulo (DBSync) não é uma conexão aberta deste programa.</translation>
    </message>
    <message>
        <source>A conexão entregue ao módulo não é uma conexão aberta deste programa.</source>
        <translation>A conexão entregue ao módulo não é uma conexão aberta deste programa.</translation>
    </message>
    <message>
        <source>A linha %1 não existe.</source>
        <translation>A linha %1 não existe.</translation>
    </message>
    <message>
        <source>A senha do papel KRELO_USER falta ou não é válida nas configurações (%1).</source>
        <translation>A senha do papel KRELO_USER falta ou não é válida nas configurações (%1).</translation>
    </message>
    <message>
        <source>ATENÇÃO! %1 não localizada.Por favor verifique.</source>
        <translation>ATENÇÃO! %1 não localizada.Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Final deverá ser maior ou igual a Data Abate Inicial. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Abate Final deverá ser maior ou igual a Data Abate Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Final informada não é uma data válida. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Abate Final informada não é uma data válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Abate Inicial informada não é uma data válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Final informada não é uma data válida. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Bloqueio Final informada não é uma data válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Bloqueio Inicial informada não é uma data válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Final deverá ser maior ou igual a Data Produção Inicial. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Produção Final deverá ser maior ou igual a Data Produção Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Final informada não é uma data válida. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Produção Final informada não é uma data válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>ATENÇÃO! A Data Produção Inicial informada não é uma data válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Abate Final. Por favor verifique.</source>
        <translation>ATENÇÃO! É necessário informar a Data Abate Final. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Abate Inicial. Por favor verifique.</source>
        <translation>ATENÇÃO! É necessário informar a Data Abate Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.</source>
        <translation>ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.</source>
        <translation>ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Produção Final. Por favor verifique.</source>
        <translation>ATENÇÃO! É necessário informar a Data Produção Final. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Produção Inicial. Por favor verifique.</source>
        <translation>ATENÇÃO! É necessário informar a Data Produção Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>Data/hora do servidor é muito diferente do computador local.</translation>
    </message>
    <message>
        <source>Não há espaço para as páginas da visualização na pasta %1: %2. As %3 páginas geradas podem ser vistas; imprima ou exporte o relatório para tê-lo inteiro.</source>
        <translation>Não há espaço para as páginas da visualização na pasta %1: %2. As %3 páginas geradas podem ser vistas; imprima ou exporte o relatório para tê-lo inteiro.</translation>
    </message>
    <message>
        <source>Nenhuma página foi impressa: o relatório tem %1 página(s) e o intervalo pedido começa na página %2.</source>
        <translation>Nenhuma página foi impressa: o relatório tem %1 página(s) e o intervalo pedido começa na página %2.</translation>
    </message>
    <message>
        <source>Erro ao gravar o arquivo %1: %2</source>
        <translation>Erro ao gravar o arquivo %1: %2</translation>
    </message>
    <message>
        <source>Esta consulta só avança; não pode voltar.</source>
        <translation>Esta consulta só avança; não pode voltar.</translation>
    </message>
    <message>
        <source>Falha na pesquisa do Campo (%1).</source>
        <translation>Falha na pesquisa do Campo (%1).</translation>
    </message>
    <message>
        <source>Nenhum arquivo de destino foi informado.</source>
        <translation>Nenhum arquivo de destino foi informado.</translation>
    </message>
    <message>
        <source>Não existe dados para ser impresso!</source>
        <translation>Não existe dados para ser impresso!</translation>
    </message>
    <message>
        <source>Não foi possível conectar &apos;%1&apos; ao banco de dados.</source>
        <translation>Não foi possível conectar &apos;%1&apos; ao banco de dados.</translation>
    </message>
    <message>
        <source>Não foi possível criar %1: %2</source>
        <translation>Não foi possível criar %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar na pasta %1: %2</source>
        <translation>Não foi possível gravar na pasta %1: %2</translation>
    </message>
    <message>
        <source>Não há banco de dados para conectar: informe &apos;uri&apos; em %1 ou EST30_DB.</source>
        <translation>Não há banco de dados para conectar: informe &apos;uri&apos; em %1 ou EST30_DB.</translation>
    </message>
    <message>
        <source>Não há driver de banco de dados para conexões &apos;%1:&apos;.</source>
        <translation>Não há driver de banco de dados para conexões &apos;%1:&apos;.</translation>
    </message>
    <message>
        <source>O arquivo %1 é somente leitura; escolha outro nome ou libere o arquivo.</source>
        <translation>O arquivo %1 é somente leitura; escolha outro nome ou libere o arquivo.</translation>
    </message>
    <message>
        <source>O campo &apos;%1&apos; não existe.</source>
        <translation>O campo &apos;%1&apos; não existe.</translation>
    </message>
    <message>
        <source>O destino %1 não é um arquivo comum.</source>
        <translation>O destino %1 não é um arquivo comum.</translation>
    </message>
    <message>
        <source>O destino %1 é o arquivo do banco de dados em uso; escolha outro nome.</source>
        <translation>O destino %1 é o arquivo do banco de dados em uso; escolha outro nome.</translation>
    </message>
    <message>
        <source>O destino %1 tem o nome de um arquivo auxiliar do banco de dados em uso (-journal, -wal, -shm); escolha outro nome.</source>
        <translation>O destino %1 tem o nome de um arquivo auxiliar do banco de dados em uso (-journal, -wal, -shm); escolha outro nome.</translation>
    </message>
    <message>
        <source>O destino %1 é um atalho para um arquivo que não existe.</source>
        <translation>O destino %1 é um atalho para um arquivo que não existe.</translation>
    </message>
    <message>
        <source>O módulo já foi finalizado (LibExit); recarregue-o antes de usá-lo.</source>
        <translation>O módulo já foi finalizado (LibExit); recarregue-o antes de usá-lo.</translation>
    </message>
    <message>
        <source>O parâmetro &apos;%1&apos; não existe no comando.</source>
        <translation>O parâmetro &apos;%1&apos; não existe no comando.</translation>
    </message>
    <message>
        <source>O parâmetro &apos;%1&apos; não tem valor.</source>
        <translation>O parâmetro &apos;%1&apos; não tem valor.</translation>
    </message>
    <message>
        <source>O relatório só pode ser aberto depois que o sistema entregar a conexão ao módulo (DBSync).</source>
        <translation>O relatório só pode ser aberto depois que o sistema entregar a conexão ao módulo (DBSync).</translation>
    </message>
    <message>
        <source>Operação não permitida com a consulta fechada.</source>
        <translation>Operação não permitida com a consulta fechada.</translation>
    </message>
    <message>
        <source>Operação não permitida com o banco de dados conectado.</source>
        <translation>Operação não permitida com o banco de dados conectado.</translation>
    </message>
    <message>
        <source>Índice de campo fora do limite.</source>
        <translation>Índice de campo fora do limite.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo de tradução &quot;%1&quot;: %2.</source>
        <translation>Não foi possível ler o arquivo de tradução &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>o arquivo não pode ser aberto</source>
        <translation>o arquivo não pode ser aberto</translation>
    </message>
    <message>
        <source>erro de leitura</source>
        <translation>erro de leitura</translation>
    </message>
    <message>
        <source>nenhum idioma no arquivo</source>
        <translation>nenhum idioma no arquivo</translation>
    </message>
</context>
</TS>
