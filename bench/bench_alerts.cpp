// What a flood of pushes costs the main thread and memory while the game is
// active: each payload goes from its JSON bytes through the push handling the
// running game uses, up to the alert on the window.
#include "app/AppDelegate.h"
#include "platform/clients/AlertCard.h"
#include "platform/clients/CloudBackend.h"
#include "platform/clients/PushChannel.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Resident memory of the process, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 : 0;
}

QByteArray payload(int index, int textBytes)
{
    QByteArray text = QByteArray::number(index) + ' ';
    text += QByteArray("pick up sticks ").repeated(textBytes / 15 + 1).left(qMax(0, textBytes - int(text.size())));
    return R"({"aps":{"alert":")" + text + R"(","badge":)" + QByteArray::number(index % 100) + "}}";
}

// range(0): pushes in the flood; range(1): bytes of alert text in each.
void BM_AlertFlood(benchmark::State& state)
{
    QTemporaryDir data;
    qputenv("MIRREL_DATA_DIR", data.path().toUtf8());
    platform::CloudBackend::setSoundPlayer([](const QString&) {});
    const int pushes = int(state.range(0));
    QList<QByteArray> flood;
    for (int i = 0; i < pushes; ++i)
        flood.append(payload(i, int(state.range(1))));
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::Window window;
        window.setFixedSize(768, 1024);
        window.show();
        platform::Application app;
        app.setDelegate(&AppDelegate::shared());
        app.setWindow(&window);
        app.becomeActive();
        QApplication::processEvents();
        const double before = residentBytes();
        state.ResumeTiming();

        for (const QByteArray& bytes : std::as_const(flood))
            if (const std::optional<QVariantMap> p = platform::PushChannel::parsePayload(bytes))
                app.deliverRemoteNotification(*p);
        QApplication::processEvents(); // the alert drawn

        state.PauseTiming();
        growth = std::max(growth, residentBytes() - before);
        state.counters["alerts open"] = double(window.findChildren<platform::AlertCard*>().size());
        state.counters["alerts waiting"] = double(platform::CloudBackend::shared().waitingAlerts());
        delete platform::CloudBackend::shared().currentAlert();
        app.setDelegate(nullptr);
        state.ResumeTiming();
    }
    state.counters["RSS growth MB"] = growth / (1024.0 * 1024.0);
    platform::CloudBackend::setSoundPlayer({});
}
BENCHMARK(BM_AlertFlood)
    ->Args({1, 20})
    ->Args({1000, 20})
    ->Args({200, 64 * 1024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
