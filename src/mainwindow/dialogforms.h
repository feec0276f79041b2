// The dialog forms created once at start-up and kept for the whole run
// (widgets/startupforms.h finds them by name). A form whose own behaviour
// is not built yet is a plain dialog with its name and caption; each is
// replaced by its real class when that is built.
#pragma once

#include <QDialog>
#include <functional>

#define VEXMIRA_PLAIN_FORM(Class)                                   \
    class Class : public QDialog                                    \
    {                                                               \
    public:                                                         \
        explicit Class(QWidget *parent = nullptr);                  \
    };

VEXMIRA_PLAIN_FORM(TcompletionForm)

#undef VEXMIRA_PLAIN_FORM

// Creates the start-up forms in their order, calling step after each one.
void CreateStartupForms(QWidget *owner, const std::function<void()> &step);
