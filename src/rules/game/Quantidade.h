#pragma once
#include <cstdint>

// A pair of counters: an upper bound and how many have been used.
class Quantidade {
public:
    static Quantidade newQuantidadeWithMax(int32_t max);

    int32_t cMAX() const { return m_cMAX; }
    void setCMAX(int32_t value) { m_cMAX = value; }
    int32_t cQtde() const { return m_cQtde; }
    void setCQtde(int32_t value) { m_cQtde = value; }

private:
    int32_t m_cMAX = 0;
    int32_t m_cQtde = 0;
};
