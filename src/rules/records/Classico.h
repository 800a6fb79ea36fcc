#pragma once
#include "rules/records/ScoreRecord.h"

// The stored record of one finished match: who played, the score and when.
class Classico : public ScoreRecord {
public:
    using ScoreRecord::ScoreRecord;
};

using ClassicoPtr = std::shared_ptr<Classico>;
