<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>MessageDialog</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abortar</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Reintente</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Pasar por alto</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Todo</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>N&amp;o a todo</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Sí &amp;a todo</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Ayudar</translation>
    </message>
</context>
<context>
    <name>TF_Print_Form5</name>
    <message>
        <source>Relatorio</source>
        <translation>Reporte</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;Ver</translation>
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
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation>Vea el informe en video</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation>Enviar correo</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cierre la ventana</translation>
    </message>
</context>
<context>
    <name>est30</name>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido.</source>
        <translation>&apos;%1&apos; no es un valor entero válido.</translation>
    </message>
    <message>
        <source>A grade não tem coluna para %1.</source>
        <translation>La grilla no tiene columna para %1.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; deve começar com sqlite: ou odbc:.</source>
        <translation>La conexión &apos;%1&apos; debe empezar con sqlite: u odbc:.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; não está aberta e não há configuração para abri-la.</source>
        <translation>La conexión &apos;%1&apos; no está abierta y no hay configuración para abrirla.</translation>
    </message>
    <message>
        <source>A conexão &apos;%1&apos; não existe.</source>
        <translation>La conexión &apos;%1&apos; no existe.</translation>
    </message>
    <message>
        <source>A conexão entregue ao módulo (DBSync) não é uma conexão aberta deste programa.</source>
        <translation>La conexión entregada al módulo (DBSync) no es una conexión abierta de este programa.</translation>
    </message>
    <message>
        <source>A conexão entregue ao módulo não é uma conexão aberta deste programa.</source>
        <translation>La conexión entregada al módulo no es una conexión abierta de este programa.</translation>
    </message>
    <message>
        <source>A linha %1 não existe.</source>
        <translation>La fila %1 no existe.</translation>
    </message>
    <message>
        <source>A senha do papel KRELO_USER falta ou não é válida nas configurações (%1).</source>
        <translation>La contraseña del rol KRELO_USER falta o no es válida en la configuración (%1).</translation>
    </message>
    <message>
        <source>ATENÇÃO! %1 não localizada.Por favor verifique.</source>
        <translation>¡ATENCIÓN! %1 no encontrada. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Final deverá ser maior ou igual a Data Abate Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Faena Final deberá ser mayor o igual a la Fecha Faena Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Final informada não é uma data válida. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Faena Final informada no es una fecha válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Abate Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Faena Inicial informada no es una fecha válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Bloqueo Final deberá ser mayor o igual a la Fecha Bloqueo Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Final informada não é uma data válida. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Bloqueo Final informada no es una fecha válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Bloqueio Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Bloqueo Inicial informada no es una fecha válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Final deverá ser maior ou igual a Data Produção Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Producción Final deberá ser mayor o igual a la Fecha Producción Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Final informada não é uma data válida. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Producción Final informada no es una fecha válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A Data Produção Inicial informada não é uma data válida. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La Fecha Producción Inicial informada no es una fecha válida. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Abate Final. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la Fecha Faena Final. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Abate Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la Fecha Faena Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la Fecha Bloqueo Final. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la Fecha Bloqueo Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Produção Final. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la Fecha Producción Final. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a Data Produção Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la Fecha Producción Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
    <message>
        <source>Não há espaço para as páginas da visualização na pasta %1: %2. As %3 páginas geradas podem ser vistas; imprima ou exporte o relatório para tê-lo inteiro.</source>
        <translation>No hay espacio para las páginas de la vista previa en la carpeta %1: %2. Las %3 páginas generadas pueden verse; imprima o exporte el informe para tenerlo completo.</translation>
    </message>
    <message>
        <source>Nenhuma página foi impressa: o relatório tem %1 página(s) e o intervalo pedido começa na página %2.</source>
        <translation>No se imprimió ninguna página: el informe tiene %1 página(s) y el intervalo pedido empieza en la página %2.</translation>
    </message>
    <message>
        <source>Erro ao gravar o arquivo %1: %2</source>
        <translation>Error al grabar el archivo %1: %2</translation>
    </message>
    <message>
        <source>Esta consulta só avança; não pode voltar.</source>
        <translation>Esta consulta solo avanza; no puede volver.</translation>
    </message>
    <message>
        <source>Falha na pesquisa do Campo (%1).</source>
        <translation>Falla en la búsqueda del campo (%1).</translation>
    </message>
    <message>
        <source>Nenhum arquivo de destino foi informado.</source>
        <translation>No se informó ningún archivo de destino.</translation>
    </message>
    <message>
        <source>Não existe dados para ser impresso!</source>
        <translation>¡No hay datos para imprimir!</translation>
    </message>
    <message>
        <source>Não foi possível conectar &apos;%1&apos; ao banco de dados.</source>
        <translation>No fue posible conectar &apos;%1&apos; a la base de datos.</translation>
    </message>
    <message>
        <source>Não foi possível criar %1: %2</source>
        <translation>No fue posible crear %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar na pasta %1: %2</source>
        <translation>No fue posible grabar en la carpeta %1: %2</translation>
    </message>
    <message>
        <source>Não há banco de dados para conectar: informe &apos;uri&apos; em %1 ou EST30_DB.</source>
        <translation>No hay base de datos para conectar: informe &apos;uri&apos; en %1 o EST30_DB.</translation>
    </message>
    <message>
        <source>Não há driver de banco de dados para conexões &apos;%1:&apos;.</source>
        <translation>No hay driver de base de datos para conexiones &apos;%1:&apos;.</translation>
    </message>
    <message>
        <source>O arquivo %1 é somente leitura; escolha outro nome ou libere o arquivo.</source>
        <translation>El archivo %1 es de solo lectura; elija otro nombre o libere el archivo.</translation>
    </message>
    <message>
        <source>O campo &apos;%1&apos; não existe.</source>
        <translation>El campo &apos;%1&apos; no existe.</translation>
    </message>
    <message>
        <source>O destino %1 não é um arquivo comum.</source>
        <translation>El destino %1 no es un archivo común.</translation>
    </message>
    <message>
        <source>O destino %1 é o arquivo do banco de dados em uso; escolha outro nome.</source>
        <translation>El destino %1 es el archivo de la base de datos en uso; elija otro nombre.</translation>
    </message>
    <message>
        <source>O destino %1 tem o nome de um arquivo auxiliar do banco de dados em uso (-journal, -wal, -shm); escolha outro nome.</source>
        <translation>El destino %1 tiene el nombre de un archivo auxiliar de la base de datos en uso (-journal, -wal, -shm); elija otro nombre.</translation>
    </message>
    <message>
        <source>O destino %1 é um atalho para um arquivo que não existe.</source>
        <translation>El destino %1 es un acceso directo a un archivo que no existe.</translation>
    </message>
    <message>
        <source>O módulo já foi finalizado (LibExit); recarregue-o antes de usá-lo.</source>
        <translation>El módulo ya fue finalizado (LibExit); vuelva a cargarlo antes de usarlo.</translation>
    </message>
    <message>
        <source>O parâmetro &apos;%1&apos; não existe no comando.</source>
        <translation>El parámetro &apos;%1&apos; no existe en el comando.</translation>
    </message>
    <message>
        <source>O parâmetro &apos;%1&apos; não tem valor.</source>
        <translation>El parámetro &apos;%1&apos; no tiene valor.</translation>
    </message>
    <message>
        <source>O relatório só pode ser aberto depois que o sistema entregar a conexão ao módulo (DBSync).</source>
        <translation>El informe solo puede abrirse después de que el sistema entregue la conexión al módulo (DBSync).</translation>
    </message>
    <message>
        <source>Operação não permitida com a consulta fechada.</source>
        <translation>Operación no permitida con la consulta cerrada.</translation>
    </message>
    <message>
        <source>Operação não permitida com o banco de dados conectado.</source>
        <translation>Operación no permitida con la base de datos conectada.</translation>
    </message>
    <message>
        <source>Índice de campo fora do limite.</source>
        <translation>Índice de campo fuera del límite.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo de tradução &quot;%1&quot;: %2.</source>
        <translation>No se pudo leer el archivo de traducción &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>o arquivo não pode ser aberto</source>
        <translation>el archivo no se puede abrir</translation>
    </message>
    <message>
        <source>erro de leitura</source>
        <translation>error de lectura</translation>
    </message>
    <message>
        <source>nenhum idioma no arquivo</source>
        <translation>ningún idioma en el archivo</translation>
    </message>
</context>
</TS>
