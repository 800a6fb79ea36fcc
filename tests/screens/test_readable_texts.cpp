#include "platform/system/Device.h"
#include "views/CellRanking.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A ranking row drawn for a window far smaller than the idiom's screen still writes
// its date, name, position and score at least as large as the desktop's small font.
TEST(ReadableTexts, RankingRowsNeverGoBelowTheDesktopsSmallFont)
{
    for (const platform::Idiom idiom : {platform::Idiom::Phone, platform::Idiom::Tablet}) {
        for (const QSize window : {QSize(), QSize(640, 480), QSize(320, 240)}) {
            SCOPED_TRACE(
                testing::Message() << "phone " << (idiom == platform::Idiom::Phone) << ", window " << window.width());
            platform::Device::setIdiom(idiom);
            platform::Device::setWindowSize(window);
            CellRanking cell;
            for (const QLabel* label : {cell.labelDate(), cell.labelName(), cell.labelPosicao(), cell.labelScore()})
                EXPECT_GE(label->font().pixelSize(), platform::Device::smallTextPixels())
                    << label->objectName().toStdString();
        }
    }
    platform::Device::setWindowSize({});
    platform::Device::setIdiom(platform::Idiom::Tablet);
}

} // namespace
