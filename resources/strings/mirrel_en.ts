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
    <message>
        <source>Sign in to keep your scores on this computer&apos;s leaderboard.</source>
        <translation>Sign in to keep your scores on this computer&apos;s leaderboard.</translation>
    </message>
    <message>
        <source>Player name</source>
        <translation>Player name</translation>
    </message>
    <message>
        <source>Type your player name to sign in.</source>
        <translation>Type your player name to sign in.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Sign In</translation>
    </message>
    <message>
        <source>Leaderboard</source>
        <translation>Leaderboard</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Sign in to Game Center to see the leaderboard.</source>
        <translation>Sign in to Game Center to see the leaderboard.</translation>
    </message>
    <message>
        <source>No scores yet.</source>
        <translation>No scores yet.</translation>
    </message>
    <message>
        <source>Rate Mirrel</source>
        <translation>Rate Mirrel</translation>
    </message>
    <message>
        <source>If you enjoy playing Mirrel, would you mind taking a moment to rate it? It won&apos;t take more than a minute. Thanks for your support!</source>
        <translation>If you enjoy playing Mirrel, would you mind taking a moment to rate it? It won&apos;t take more than a minute. Thanks for your support!</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Remind me later</translation>
    </message>
    <message>
        <source>No, Thanks</source>
        <translation>No, Thanks</translation>
    </message>
    <message>
        <source>Mirrel — pick-up sticks</source>
        <translation>Mirrel — pick-up sticks</translation>
    </message>
    <message>
        <source>%1 sticks, %2 seconds. How many can you take?</source>
        <translation>%1 sticks, %2 seconds. How many can you take?</translation>
    </message>
    <message>
        <source>Steady hands win</source>
        <translation>Steady hands win</translation>
    </message>
    <message>
        <source>Take a stick only when nothing lies across it.</source>
        <translation>Take a stick only when nothing lies across it.</translation>
    </message>
    <message>
        <source>Beat your best</source>
        <translation>Beat your best</translation>
    </message>
    <message>
        <source>Every clear board brings %1 more seconds.</source>
        <translation>Every clear board brings %1 more seconds.</translation>
    </message>
    <message>
        <source>Black is worth %1</source>
        <translation>Black is worth %1</translation>
    </message>
    <message>
        <source>Red %1, blue %2, green %3, yellow %4.</source>
        <translation>Red %1, blue %2, green %3, yellow %4.</translation>
    </message>
    <message>
        <source>How many of %1 sticks?</source>
        <translation>How many of %1 sticks?</translation>
    </message>
    <message>
        <source>Take only free sticks.</source>
        <translation>Take only free sticks.</translation>
    </message>
    <message>
        <source>A clear board: +%1 s.</source>
        <translation>A clear board: +%1 s.</translation>
    </message>
    <message>
        <source>Red %1, blue %2.</source>
        <translation>Red %1, blue %2.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation>Advertisement</translation>
    </message>
    <message>
        <source>Table of sticks</source>
        <translation>Table of sticks</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Like</translation>
    </message>
</context>
</TS>
