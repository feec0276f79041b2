// The load selection's logic: which chosen variables would replace
// workspace variables, and the one load command for the chosen ones.
#pragma once

#include "core/messageserver.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The names of the marked entries that a variable of the latest snapshot
// already has (exact comparison), in list order.
QStringList LoadSelectionClashes(const QVector<TLoadVarsEntry> &entries, const QVector<bool> &marked);
// The question asked before such a load.
QString LoadSelectionClashQuestion(const QStringList &clashes);

// load(file[, option], 'name', ...); for the marked entries whose names are
// identifiers (load takes names as patterns: "x*" would load x1, x2, ...).
// Empty when nothing usable is marked. MAT, binary and float-binary files
// load by Octave's own detection, which also reads MAT v4; single-precision
// HDF5 loads as HDF5.
QString LoadSelectionCommand(const QString &fileName, const QString &option, const QVector<TLoadVarsEntry> &entries,
                             const QVector<bool> &marked);

// Toggle Selection: every mark inverted on its own.
void ToggleLoadSelectionMarks(QVector<bool> &marked);
