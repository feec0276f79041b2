/*
 * Implements the plain placeholder dialogs and creates the start-up forms. The forms are made in a
 * fixed order, each one handed to AddStartupForm, with a progress callback after every slot of the
 * table.
 */
#include "mainwindow/dialogforms.h"

#include "environment/configform.h"
#include "environment/fontform.h"
#include "environment/inspackages.h"
#include "environment/octavefinderform.h"
#include "environment/packagefunctionsform.h"
#include "environment/packageinfoform.h"
#include "environment/packageinstallationaskform.h"
#include "environment/pathsform.h"
#include "environment/pluginsform.h"
#include "environment/preferencesform.h"

#include "editor/pathquestion.h"
#include "mainwindow/aboutform.h"
#include "widgets/questionbox.h"
#include "widgets/startupforms.h"
#include "widgets/usertoolbar.h"
#include "workspace/importform.h"
#include "workspace/loadselectionform.h"
#include "workspace/filepropertiesform.h"
#include "workspace/findinfilesform.h"
#include "workspace/contentsviewer.h"

// Expands to a constructor that only sets the dialog's objectName, by which the form is found
// later, and its window title.
#define VEXMIRA_PLAIN_FORM_IMPL(Class, name, caption)               \
    Class::Class(QWidget *parent) : QDialog(parent)                 \
    {                                                               \
        setObjectName(QStringLiteral(name));                        \
        setWindowTitle(QStringLiteral(caption));                    \
    }

VEXMIRA_PLAIN_FORM_IMPL(TcompletionForm, "completionForm", "Select")

void CreateStartupForms(QWidget *owner, const std::function<void()> &step)
{
    // The order of this table is the creation order. The null slot makes no form but still counts
    // as a step, so step runs once per entry, 22 times in all.
    const std::function<QDialog *()> order[] = {
        [owner] { return new Tpreferencesform(owner); },
        [owner] { return new TAboutform(owner); },
        [owner] { return new TquestionFRM(owner); },
        [owner] { return new TsearcherForm(owner); },
        nullptr, // the printer set-up form: nothing shows it
        [owner] { return new Tfilepropertyform(owner); },
        [owner] { return new TviewcontentsForm(owner); },
        [owner] { return new TloadselectionFrm(owner); },
        [owner] { return new TimportForm(owner); },
        [owner] { return new TPathsform(owner); },
        [owner] { return new Toctavefinderform(owner); },
        [owner] { return new Tconfigform(owner); },
        [owner] { return new Tinspackages(owner); },
        [owner] { return new Tpackagefunctionsform(owner); },
        [owner] { return new TPackageinstallationaskForm(owner); },
        [owner] { return new TpackageinfoForm(owner); },
        [owner] { return new TFontForm(owner); },
        [owner] { return new TcompletionForm(owner); },
        [owner] { return new Tusertoolbarform(owner); },
        [owner] { return new TpluginsForm(owner); },
        [owner] { return new TplugindetailsForm(owner); },
        [owner] { return new TPathChangeAddform(owner); },
    };
    for (const auto &make : order) {
        // Each form made here goes to AddStartupForm, with owner as its parent.
        if (make)
            AddStartupForm(make());
        // An empty step is skipped, so a caller that shows no progress may pass none.
        if (step)
            step();
    }
}
