#pragma once
#include "rules/records/ScoreRecord.h"

// A record of the timed mode's schema; kept in the store's shape only.
class VSTime : public ScoreRecord {
public:
    using ScoreRecord::ScoreRecord;
};
