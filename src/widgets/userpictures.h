// The pictures of the user toolbar, drawn in code so that every index
// stored in local.ini shows the same picture on every machine.
#pragma once

#include <QImage>

// Picture index (0 .. count - 1) of 32 x 32 pixels: one of 72 motifs
// (figures, letters, digits, mathematical signs) on one of 12 colours;
// index / 12 picks the motif, index % 12 the colour.
QImage DrawUserPicture(int index);
