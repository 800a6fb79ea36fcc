/*
 * Builds a Quantidade with the given maximum and a zero count.
 */
#include "rules/game/Quantidade.h"

Quantidade Quantidade::newQuantidadeWithMax(int32_t max)
{
    Quantidade q;
    q.setCMAX(max);
    q.setCQtde(0);
    return q;
}
