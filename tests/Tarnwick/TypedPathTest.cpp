#include "Tarnwick/Panes/TypedPath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace tw::test {
namespace {

using ::testing::HasSubstr;

TypedPath::Context here()
{
    return {.folder = "/srv/data",
            .home = "/home/ann",
            .localHome = "/home/ann",
            .isLocal = true,
            .variable = [](std::string const &name) -> std::optional<std::string> {
                if (name == "PROJECTS")
                    return "/srv/projects";
                if (name == "USER")
                    return "ann";
                return std::nullopt;
            }};
}

TypedPath::Context onHost()
{
    auto context = here();
    context.home = "/users/ann";
    context.isLocal = false;
    return context;
}

/// The path on the pane's own connection; "?" if the text does not lead there.
std::string typed(std::string_view text, TypedPath::Context const &context = here())
{
    auto const place = typedPath(text, context);
    return place && place->connection.empty() && place->problem.isEmpty() ? place->path : "?";
}

/// "connection path" of a text that names a connection.
std::string elsewhere(std::string_view text, TypedPath::Context const &context = here())
{
    auto const place = typedPath(text, context);
    return place && place->problem.isEmpty() ? place->connection + " " + place->path : "?";
}

std::string problem(std::string_view text)
{
    auto const place = typedPath(text, here());
    return place ? place->problem.english() : "";
}

TEST(TypedPathTest, anAbsolutePathIsItself)
{
    EXPECT_EQ(typed("/usr/share"), "/usr/share");
    EXPECT_EQ(typed("/"), "/");
}

TEST(TypedPathTest, aTildeIsTheHomeDirectory)
{
    EXPECT_EQ(typed("~"), "/home/ann");
    EXPECT_EQ(typed("~/"), "/home/ann");
    EXPECT_EQ(typed("~/docs"), "/home/ann/docs");
    EXPECT_EQ(typed("~", onHost()), "/users/ann");
}

TEST(TypedPathTest, aTildeElsewhereIsAnOrdinarySign)
{
    EXPECT_EQ(typed("~ann"), "/srv/data/~ann");
    EXPECT_EQ(typed("/tmp/~"), "/tmp/~");
}

TEST(TypedPathTest, aRelativePathStartsAtTheFolderOnShow)
{
    EXPECT_EQ(typed("sub/dir"), "/srv/data/sub/dir");
    EXPECT_EQ(typed("."), "/srv/data");
    EXPECT_EQ(typed(".."), "/srv");
    EXPECT_EQ(typed("../other"), "/srv/other");
}

TEST(TypedPathTest, dotsAndRepeatedSlashesAreResolvedByName)
{
    EXPECT_EQ(typed("/usr//share/./doc/../"), "/usr/share");
    EXPECT_EQ(typed("/../../etc"), "/etc");
    EXPECT_EQ(typed("~/../.."), "/");
    EXPECT_EQ(typed("/..."), "/...");
}

TEST(TypedPathTest, blanksAndLineEndsAroundAPastedPathDoNotCount)
{
    EXPECT_EQ(typed("  /usr/share\r\n"), "/usr/share");
    EXPECT_EQ(typed("/with blank/in it"), "/with blank/in it");
    EXPECT_EQ(typed("/two\nlines"), "/two\nlines") << "a name may have one";
}

TEST(TypedPathTest, nothingLeadsNowhere)
{
    EXPECT_EQ(typedPath("", here()), std::nullopt);
    EXPECT_EQ(typedPath(" \t\n", here()), std::nullopt);
}

TEST(TypedPathTest, bytesAreKept)
{
    EXPECT_EQ(typed("/srv/\xff"), "/srv/\xff");
}

TEST(TypedPathTest, variablesOfTheEnvironmentHaveTheirValue)
{
    EXPECT_EQ(typed("$PROJECTS/x"), "/srv/projects/x");
    EXPECT_EQ(typed("${PROJECTS}"), "/srv/projects");
    EXPECT_EQ(typed("/mnt/${USER}s/$USER"), "/mnt/anns/ann");
    EXPECT_EQ(typed("$HOME/docs"), "/home/ann/docs");
}

TEST(TypedPathTest, aDollarThatNamesNothingIsPartOfAName)
{
    EXPECT_EQ(typed("/disk/$RECYCLE.BIN"), "/disk/$RECYCLE.BIN");
    for (auto const *const text : {"/a$", "/a$$", "/a${", "/a${}", "/a${USER", "/a$1", "/a${US-ER}"})
        EXPECT_EQ(typed(text), text);
}

TEST(TypedPathTest, onAHostOnlyHomeIsKnown)
{
    EXPECT_EQ(typed("${HOME}/x", onHost()), "/users/ann/x");
    EXPECT_EQ(typed("/$PROJECTS", onHost()), "/$PROJECTS");
}

TEST(TypedPathTest, whatNeedsTheHomeFolderIsKnownBefore)
{
    for (auto const *const text : {"~", " ~/x", "$HOME/x", "${HOME}"})
        EXPECT_TRUE(beginsAtHome(text)) << text;
    for (auto const *const text : {"", "/home", "x~", "$PROJECTS"})
        EXPECT_FALSE(beginsAtHome(text)) << text;
}

TEST(TypedPathTest, aHostBeforeAColonIsGoneTo)
{
    EXPECT_EQ(elsewhere("box:/srv/../etc/"), "box /etc");
    EXPECT_EQ(elsewhere("ann@box.example:/srv"), "ann@box.example /srv");
    EXPECT_EQ(elsewhere("box:"), "box ");
    EXPECT_EQ(elsewhere("box:~"), "box ~");
    EXPECT_EQ(elsewhere("box:~/docs"), "box ~/docs");
    EXPECT_EQ(elsewhere("box:docs/../x"), "box ~/x") << "as scp has it";
    EXPECT_EQ(elsewhere("box:../.."), "box ~") << "not above a home folder that is not known yet";
}

TEST(TypedPathTest, thisMachineHasANameToo)
{
    EXPECT_EQ(elsewhere("local:/usr", onHost()), "local /usr");
    EXPECT_EQ(elsewhere("local:~/x", onHost()), "local /home/ann/x");
    EXPECT_EQ(elsewhere("local:x", onHost()), "local /home/ann/x");
}

TEST(TypedPathTest, aColonBehindASlashIsPartOfAName)
{
    EXPECT_EQ(typed("./a:b"), "/srv/data/a:b");
    EXPECT_EQ(typed("/a:b/c"), "/a:b/c");
    EXPECT_EQ(typed(":x"), "/srv/data/:x");
}

TEST(TypedPathTest, addressesOfHosts)
{
    EXPECT_EQ(elsewhere("sftp://ann@box/srv/my%20files"), "ann@box /srv/my files");
    EXPECT_EQ(elsewhere("SFTP://box:22/srv"), "box /srv");
    EXPECT_EQ(elsewhere("ssh://box"), "box ");
    EXPECT_EQ(elsewhere("sftp://ann%40work@box/"), "ann@work@box /");
    EXPECT_EQ(elsewhere("sftp://[fe80::1%25eth0]/srv"), "fe80::1%eth0 /srv");
}

TEST(TypedPathTest, addressesOfFiles)
{
    EXPECT_EQ(elsewhere("file:///usr/share"), "local /usr/share");
    EXPECT_EQ(elsewhere("file://localhost/a%2Fb%ff"), "local /a/b\xff");
    EXPECT_EQ(elsewhere("file:/usr"), "local /usr");
    EXPECT_EQ(elsewhere("file://"), "local /");
    EXPECT_EQ(elsewhere("file:///50%/x%zz%2"), "local /50%/x%zz%2") << "a percent sign that encodes nothing";
}

TEST(TypedPathTest, whatCannotBeGoneToSaysWhy)
{
    EXPECT_THAT(problem("http://box/x"), HasSubstr("http:// addresses cannot be opened"));
    EXPECT_THAT(problem("file://box/x"), HasSubstr("sftp://box/path"));
    EXPECT_THAT(problem("sftp://box:2222/x"), HasSubstr("~/.ssh/config"));
    EXPECT_THAT(problem("sftp://ann:secret@box/x"), HasSubstr("password"));
    EXPECT_THAT(problem("sftp:///x"), HasSubstr("names no host"));
    EXPECT_THAT(problem("sftp://[]/x"), HasSubstr("names no host"));
    EXPECT_THAT(problem("file:///a%00b"), HasSubstr("zero byte"));
    EXPECT_THAT(problem(std::string_view("/a\0b", 4)), HasSubstr("zero byte"));
    EXPECT_EQ(problem("/usr"), "");
}

TEST(TypedPathTest, nothingThatIsNoHostReachesSsh)
{
    for (auto const *const text : {"-oProxyCommand=x:/", "sftp://-oProxyCommand=x/", "sftp://%2doProxyCommand=x/",
                                   "ann@-box:/", "a b:/x", "sftp://a%0Ab/x", "@box:/", "ann@:/x"})
        EXPECT_THAT(problem(text), HasSubstr("not the name of a host")) << text;
    EXPECT_THAT(problem(std::string(1000, 'a') + ":/x"), HasSubstr("not the name of a host"));
}

TEST(TypedPathTest, aPathIsBoundedAlsoThroughItsVariables)
{
    EXPECT_THAT(problem("/" + std::string(TypedPath::maxBytes, 'a')), HasSubstr("too long"));
    auto context = here();
    context.variable = [](auto const &) { return std::string(100'000, 'a'); };
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "/$A";
    EXPECT_THAT(typedPath(text, context)->problem.english(), HasSubstr("too long"));
}

TEST(TypedPathTest, aDriveOfAHostIsNoHost)
{
    auto context = onHost();
    context.folder = "/C:/Users";
    EXPECT_EQ(typed("D:/x", context), "/D:/x");
    EXPECT_EQ(typed("c:\\x\\y", context), "/c:/x/y");
    EXPECT_EQ(elsewhere("box:/x", context), "box /x");
    context.folder = "/srv";
    EXPECT_EQ(elsewhere("d:/x", context), "d /x");
}

TEST(TypedPathTest, aPathFromAHomeFolder)
{
    EXPECT_EQ(fromHome("~", "/home/ann"), "/home/ann");
    EXPECT_EQ(fromHome("~/x/../y", "/home/ann/"), "/home/ann/y");
    EXPECT_EQ(fromHome("/x", "/home/ann"), "/x");
}

TEST(TypedPathTest, anyTextLeadsToAnAbsolutePathOrToAConnectionOrSaysWhyNot)
{
    std::mt19937 random(7); // the same texts each time
    std::string_view const pieces[] = {"/",    ":",    "//",   "~",    "$", "${HOME}", "..",       ".",     "%",
                                       "%41",  "%2f",  "@",    "[",    "]", "a",       "-",        " ",     "\n",
                                       "\xff", "file", "sftp", "host", "{", "\\",      "\xF0\x9F", "local", "C:"};
    for (int round = 0; round < 20'000; ++round) {
        std::string text;
        for (auto count = random() % 12; count > 0; --count)
            text += pieces[random() % std::size(pieces)];
        auto const place = typedPath(text, round % 2 == 0 ? here() : onHost());
        if (!place)
            continue;
        auto const hasConnection = !place->connection.empty();
        auto const isAbsolute = place->path.starts_with('/') && (place->path == "/" || !place->path.ends_with('/'));
        auto const isBelowHome = hasConnection && (place->path.empty() || place->path.starts_with('~'));
        EXPECT_TRUE(!place->problem.isEmpty() || isAbsolute || isBelowHome) << text << " → " << place->path;
        EXPECT_FALSE(place->connection.starts_with('-')) << text;
    }
}

} // namespace
} // namespace tw::test
