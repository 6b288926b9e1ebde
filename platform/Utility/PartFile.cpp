#include "PartFile.h"

#include "Log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kPartSuffix[] = ".edit.part";
// Room for the dot, the process number and the suffix within a file name's
// 255 bytes.
const size_t kLongestStem = 220;

bool processGone(const std::string &strPid)
{
    if (strPid.empty() || strPid.size() > 9 || strPid.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const pid_t pid = pid_t(std::stol(strPid));
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// ".<result>.<pid>.edit.part" written by a process that is gone.
bool isLeftover(const std::string &strName)
{
    const size_t nSuffix = sizeof(kPartSuffix) - 1;
    if (strName.size() <= nSuffix + 3 || strName[0] != '.'
        || strName.compare(strName.size() - nSuffix, nSuffix, kPartSuffix) != 0)
        return false;
    const std::string strStem = strName.substr(0, strName.size() - nSuffix);
    const size_t nDot = strStem.rfind('.');
    return nDot != std::string::npos && nDot > 0 && processGone(strStem.substr(nDot + 1));
}

} // namespace

std::string PartFile::pathFor(const std::string &strResult)
{
    const size_t nSlash = strResult.rfind('/');
    const std::string strFolder = nSlash == std::string::npos ? std::string() : strResult.substr(0, nSlash + 1);
    std::string strName = nSlash == std::string::npos ? strResult : strResult.substr(nSlash + 1);
    if (strName.size() > kLongestStem)
        strName.resize(kLongestStem);
    return strFolder + "." + strName + "." + std::to_string(getpid()) + kPartSuffix;
}

bool PartFile::commit(const std::string &strPart, const std::string &strResult)
{
    // A hard link is made only where nothing holds the name; where the file
    // system has none, a rename that refuses to replace.
    bool bDone = link(strPart.c_str(), strResult.c_str()) == 0;
    if (bDone) {
        unlink(strPart.c_str());
        return true;
    }
    if (errno != EEXIST)
        bDone = renameat2(AT_FDCWD, strPart.c_str(), AT_FDCWD, strResult.c_str(), RENAME_NOREPLACE) == 0;
    if (!bDone) {
        Log("PartFile", 1, "%s cannot take the name %s: %s", strPart.c_str(), strResult.c_str(), strerror(errno));
        unlink(strPart.c_str());
    }
    return bDone;
}

int PartFile::removeLeftovers(const std::string &strFolder)
{
    DIR *pDir = opendir(strFolder.empty() ? "." : strFolder.c_str());
    if (!pDir)
        return 0;
    int nRemoved = 0;
    while (const dirent *pEntry = readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (!isLeftover(strName))
            continue;
        // Only an ordinary file of this user's: never a link or a folder.
        struct stat st;
        if (fstatat(dirfd(pDir), strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != geteuid())
            continue;
        if (unlinkat(dirfd(pDir), strName.c_str(), 0) == 0) {
            Log("PartFile", 1, "removed %s/%s, left by an edit that was interrupted", strFolder.c_str(),
                strName.c_str());
            ++nRemoved;
        }
    }
    closedir(pDir);
    return nRemoved;
}
