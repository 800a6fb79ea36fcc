#pragma once
#include <cstdint>

// A point in the field's own coordinates: origin at its top-left corner, y down.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// One dealt stick. The fraction and the colour also live in the board's lists at
// index tag - 1; the record keeps them at hand for the view side.
struct Stick {
    int32_t tag = 0;
    Point center;
    float length = 0;
    float thickness = 0;
    float rotation = 0; // the fraction k / 100
    float angle = 0;    // radians, as the stick is turned on screen
    int32_t colour = 0;
};
