#pragma once

// What a screen reader reads a ranking table by: a list whose entries are its rows,
// each read as one entry (place, name, date, score), beside the table's own
// widgets (the view above the section and the header). The table draws its rows,
// so they are no widgets Qt could describe by itself.
namespace RankingAccessible {

// Lets Qt's accessibility find the ranking tables' description; once is enough,
// later calls do nothing.
void install();

} // namespace RankingAccessible
