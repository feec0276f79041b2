// The Scripts panel: one editor tab per open script.
#pragma once

#include "core/gui/vexmiraframe.h"

class TscriptsFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TscriptsFrame(QWidget *parent = nullptr);

    void BindActions() override;
    // The active script's file; empty while no script with a file is active.
    QString ActiveScriptFileName() const;
    // The folder of a script file, with its trailing "/": empty when the
    // name is empty or names no existing file.
    static QString ExistingScriptFolder(const QString &fileName);
};
