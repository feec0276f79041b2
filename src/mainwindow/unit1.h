// The main window.
#pragma once

#include <QMainWindow>
#include <QStringList>

class TconsoleFrame;
class THistoryLines;

class TMainIDE : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainIDE(QWidget *parent = nullptr);
    ~TMainIDE() override;

    TconsoleFrame *consoleFrame = nullptr;
    THistoryLines *History = nullptr;

    // Files named on the command line, opened once after the first connection.
    QStringList CommandLineFiles;
    void OpenCommandLineFiles();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_commandLineFilesOpened = false;
};

extern TMainIDE *MainIDE;
