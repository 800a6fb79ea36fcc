<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Mirrel</name>
    <message>
        <source>Play</source>
        <translation>Jogar</translation>
    </message>
    <message>
        <source>Ranking</source>
        <translation>Classificação</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Som</translation>
    </message>
    <message>
        <source>Congratulations</source>
        <translation>Parabéns</translation>
    </message>
    <message>
        <source>GAME OVER</source>
        <translation>FIM DE JOGO</translation>
    </message>
    <message>
        <source>Touch to start the game</source>
        <translation>Toque para começar o jogo</translation>
    </message>
    <message>
        <source>Put your name here</source>
        <translation>Coloque seu nome aqui</translation>
    </message>
    <message>
        <source>Back to Menu</source>
        <translation>Voltar ao Menu</translation>
    </message>
    <message>
        <source>Game Center</source>
        <translation>Game Center</translation>
    </message>
    <message>
        <source>Rate Mirrel HD</source>
        <translation>Avaliar Mirrel HD</translation>
    </message>
    <message>
        <source>More Apps</source>
        <translation>Mais Apps</translation>
    </message>
    <message>
        <source>About Kelvor</source>
        <translation>Sobre a Kelvor</translation>
    </message>
    <message>
        <source>About Ostravela</source>
        <translation>Sobre a Ostravela</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Pontos</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Top 100</source>
        <translation>Top 100</translation>
    </message>
    <message>
        <source>MM/dd/yyyy</source>
        <translation>dd/MM/yyyy</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Loja</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Carregando...</translation>
    </message>
    <message>
        <source>Open in the browser</source>
        <translation>Abrir no navegador</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The store cannot be reached right now.</source>
        <translation>A loja não pode ser acessada agora.</translation>
    </message>
    <message>
        <source>More games by Kelvor</source>
        <translation>Mais jogos da Kelvor</translation>
    </message>
    <message>
        <source>Games for the whole family, from the makers of Mirrel.</source>
        <translation>Jogos para toda a família, dos criadores de Mirrel.</translation>
    </message>
    <message>
        <source>Let&apos;s play again.</source>
        <translation>Vamos jogar de novo.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Records cannot be kept now: another program is using them.</source>
        <translation>Os recordes não podem ser guardados agora: outro programa está usando o arquivo deles.</translation>
    </message>
    <message>
        <source>Records cannot be kept now: their file cannot be written.</source>
        <translation>Os recordes não podem ser guardados agora: o arquivo deles não pode ser gravado.</translation>
    </message>
</context>
</TS>
