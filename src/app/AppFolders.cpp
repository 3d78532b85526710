#include "app/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavro {

namespace {
QString WithoutTrailingSlash(QString dir) {
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  return dir;
}
}  // namespace

QString SetFolders(Case& c, const AppPaths& paths) {
  const QString exeDir = WithoutTrailingSlash(
      paths.exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : paths.exeDir);
  // A missing HOME leaves MyDocDir empty: the settings file is then looked up in "/".
  const QString home =
      WithoutTrailingSlash(paths.homeDir.isEmpty() ? qEnvironmentVariable("HOME") : paths.homeDir);
  const QString iniFile = home + "/." + ProgramName + ".ini";
  c.ExeDir = exeDir.toStdString();
  c.MyDocDir = home.toStdString();
  c.IniFileName = iniFile.toStdString();
  c.FirstExec = !QFileInfo::exists(iniFile);
  if (!c.FirstExec) return {};

  const QString shipped = exeDir + "/" + ProgramName + ".ini";
  if (!QFile::exists(shipped)) return QString("The settings file %1 was not found.").arg(shipped);
  if (!QFile::copy(shipped, iniFile))
    return QString("The settings file could not be copied from %1 to %2.").arg(shipped, iniFile);
  // The shipped copy may be read-only in an installation; the user's copy is rewritten.
  QFile(iniFile).setPermissions(QFile(iniFile).permissions() | QFileDevice::WriteOwner |
                                QFileDevice::ReadOwner);
  return {};
}

QString LanguageFilePath(const Case& c, const AppPaths& paths) {
  if (!paths.languageFile.isEmpty()) return paths.languageFile;
  return QString::fromStdString(c.ExeDir) + "/" + ProgramName + ".lng";
}

}  // namespace tavro
