#include "mainwindow/dialogforms.h"

#include "editor/pathquestion.h"
#include "mainwindow/aboutform.h"
#include "mainwindow/questionbox.h"
#include "mainwindow/uusericon.h"
#include "workspace/importform.h"
#include "workspace/loadselectionform.h"
#include "workspace/filepropertyunit.h"
#include "workspace/searcherunit.h"
#include "workspace/viewcontentsunit.h"

#include <QHash>
#include <QPointer>

#define VEXMIRA_PLAIN_FORM_IMPL(Class, name, caption)               \
    Class::Class(QWidget *parent) : QDialog(parent)                 \
    {                                                               \
        setObjectName(QStringLiteral(name));                        \
        setWindowTitle(QStringLiteral(caption));                    \
    }

VEXMIRA_PLAIN_FORM_IMPL(Tpreferencesform, "preferencesform", "Preferences")
VEXMIRA_PLAIN_FORM_IMPL(TPathsform, "Pathsform", "Paths")
VEXMIRA_PLAIN_FORM_IMPL(Toctavefinderform, "octavefinderform", "Where is Octave?")
VEXMIRA_PLAIN_FORM_IMPL(Tconfigform, "configform", "Octave Configuration")
VEXMIRA_PLAIN_FORM_IMPL(Tinspackages, "inspackages", "Installed Packages")
VEXMIRA_PLAIN_FORM_IMPL(Tpackagefunctionsform, "packagefunctionsform", "Package Functions")
VEXMIRA_PLAIN_FORM_IMPL(TPackageinstallationaskForm, "PackageinstallationaskForm", "Package Installation")
VEXMIRA_PLAIN_FORM_IMPL(TpackageinfoForm, "packageinfoForm", "Package Details")
VEXMIRA_PLAIN_FORM_IMPL(TFontForm, "FontForm", "Font")
VEXMIRA_PLAIN_FORM_IMPL(TcompletionForm, "completionForm", "Select")
VEXMIRA_PLAIN_FORM_IMPL(TpluginsForm, "pluginsForm", "Plugins")
VEXMIRA_PLAIN_FORM_IMPL(TplugindetailsForm, "plugindetailsForm", "Plugin Details")

namespace {
QHash<QString, QPointer<QDialog>> &forms()
{
    static QHash<QString, QPointer<QDialog>> f;
    return f;
}
}

QDialog *StartupForm(const QString &name)
{
    return forms().value(name).data();
}

void CreateStartupForms(QWidget *owner, const std::function<void()> &step)
{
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
        if (make) {
            QDialog *d = make();
            forms().insert(d->objectName(), d);
        }
        if (step)
            step();
    }
}
