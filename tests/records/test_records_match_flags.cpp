#include "RecordsFixture.h"

namespace {

using MatchFlags = RecordsFixture;

// Whether the last match entered the ranking, and where, belongs to that match
// alone: a match that makes no record after one that did must not be greeted as
// a new record, nor point at the earlier match's row.
TEST_F(MatchFlags, EachMatchStartsWithoutTheFlagsOfTheMatchBefore)
{
    QList<int32_t> full;
    for (int32_t score = 1000; score > 900; --score)
        full.append(score);
    struct Case {
        const char* name;
        QList<int32_t> stored;
        int32_t recordScore;
        int32_t recordRow;
        int32_t nextScore;
    };
    const Case cases[] = {
        {"no points after the first record", {}, 10, 0, 0},
        {"negative after a record in the middle", {500, 300, 100}, 400, 1, -3},
        {"too low for a full list", full, 950, 51, 901},
    };
    for (const Case& c : cases) {
        QTemporaryDir fresh;
        dir.swap(fresh);
        seed(c.stored);
        auto store = makeStore();
        store->loadAllRecordes();
        store->newClassicoWithScore(c.recordScore);
        ASSERT_TRUE(store->currentRecorde()) << c.name;
        ASSERT_EQ(store->currentIndex(), c.recordRow) << c.name;
        const ClassicoPtr record = store->currentClassico();

        store->newClassicoWithScore(c.nextScore);
        EXPECT_FALSE(store->currentRecorde()) << c.name;
        EXPECT_EQ(store->currentIndex(), 0) << c.name;
        ASSERT_TRUE(store->currentClassico()) << c.name;
        EXPECT_NE(store->currentClassico(), record) << c.name;
        EXPECT_EQ(store->currentClassico()->cRecorde(), c.nextScore) << c.name;
    }
}

} // namespace
