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
    <message>
        <source>Sign in to keep your scores on this computer&apos;s leaderboard.</source>
        <translation>Entre para guardar seus pontos no placar deste computador.</translation>
    </message>
    <message>
        <source>Player name</source>
        <translation>Nome do jogador</translation>
    </message>
    <message>
        <source>Type your player name to sign in.</source>
        <translation>Digite seu nome de jogador para entrar.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Leaderboard</source>
        <translation>Placar</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Jogador</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Sign in to Game Center to see the leaderboard.</source>
        <translation>Entre no Game Center para ver o placar.</translation>
    </message>
    <message>
        <source>No scores yet.</source>
        <translation>Ainda não há pontos.</translation>
    </message>
    <message>
        <source>Rate Mirrel</source>
        <translation>Avaliar Mirrel</translation>
    </message>
    <message>
        <source>If you enjoy playing Mirrel, would you mind taking a moment to rate it? It won&apos;t take more than a minute. Thanks for your support!</source>
        <translation>Se você gosta de jogar Mirrel, poderia reservar um momento para avaliá-lo? Não leva mais que um minuto. Obrigado pelo apoio!</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Lembrar mais tarde</translation>
    </message>
    <message>
        <source>No, Thanks</source>
        <translation>Não, obrigado</translation>
    </message>
    <message>
        <source>Mirrel — pick-up sticks</source>
        <translation>Mirrel — pega-varetas</translation>
    </message>
    <message>
        <source>%1 sticks, %2 seconds. How many can you take?</source>
        <translation>%1 varetas, %2 segundos. Quantas você pega?</translation>
    </message>
    <message>
        <source>Steady hands win</source>
        <translation>Mãos firmes vencem</translation>
    </message>
    <message>
        <source>Take a stick only when nothing lies across it.</source>
        <translation>Pegue uma vareta só quando nada estiver sobre ela.</translation>
    </message>
    <message>
        <source>Beat your best</source>
        <translation>Supere seu recorde</translation>
    </message>
    <message>
        <source>Every clear board brings %1 more seconds.</source>
        <translation>Cada mesa limpa dá mais %1 segundos.</translation>
    </message>
    <message>
        <source>Black is worth %1</source>
        <translation>Preta vale %1</translation>
    </message>
    <message>
        <source>Red %1, blue %2, green %3, yellow %4.</source>
        <translation>Vermelha %1, azul %2, verde %3, amarela %4.</translation>
    </message>
    <message>
        <source>How many of %1 sticks?</source>
        <translation>Quantas de %1 varetas?</translation>
    </message>
    <message>
        <source>Take only free sticks.</source>
        <translation>Pegue só varetas livres.</translation>
    </message>
    <message>
        <source>A clear board: +%1 s.</source>
        <translation>Mesa limpa: +%1 s.</translation>
    </message>
    <message>
        <source>Red %1, blue %2.</source>
        <translation>Vermelha %1, azul %2.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation>Anúncio</translation>
    </message>
    <message>
        <source>Table of sticks</source>
        <translation>Mesa de varetas</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Curtir</translation>
    </message>
</context>
</TS>
