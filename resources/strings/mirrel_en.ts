<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Mirrel</name>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Ranking</source>
        <translation>Ranking</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Congratulations</source>
        <translation>Congratulations</translation>
    </message>
    <message>
        <source>GAME OVER</source>
        <translation>GAME OVER</translation>
    </message>
    <message>
        <source>Touch to start the game</source>
        <translation>Touch to start the game</translation>
    </message>
    <message>
        <source>Put your name here</source>
        <translation>Put your name here</translation>
    </message>
    <message>
        <source>Back to Menu</source>
        <translation>Back to Menu</translation>
    </message>
    <message>
        <source>Game Center</source>
        <translation>Game Center</translation>
    </message>
    <message>
        <source>Rate Mirrel HD</source>
        <translation>Rate Mirrel HD</translation>
    </message>
    <message>
        <source>More Apps</source>
        <translation>More Apps</translation>
    </message>
    <message>
        <source>About Kelvor</source>
        <translation>About Kelvor</translation>
    </message>
    <message>
        <source>About Ostravela</source>
        <translation>About Ostravela</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Top 100</source>
        <translation>Top 100</translation>
    </message>
    <message>
        <source>MM/dd/yyyy</source>
        <translation>MM/dd/yyyy</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Open in the browser</source>
        <translation>Open in the browser</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>The store cannot be reached right now.</source>
        <translation>The store cannot be reached right now.</translation>
    </message>
    <message>
        <source>More games by Kelvor</source>
        <translation>More games by Kelvor</translation>
    </message>
    <message>
        <source>Games for the whole family, from the makers of Mirrel.</source>
        <translation>Games for the whole family, from the makers of Mirrel.</translation>
    </message>
    <message>
        <source>Let&apos;s play again.</source>
        <translation>Let&apos;s play again.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Records cannot be kept now: another program is using them.</source>
        <translation>Records cannot be kept now: another program is using them.</translation>
    </message>
    <message>
        <source>Records cannot be kept now: their file cannot be written.</source>
        <translation>Records cannot be kept now: their file cannot be written.</translation>
    </message>
</context>
</TS>
