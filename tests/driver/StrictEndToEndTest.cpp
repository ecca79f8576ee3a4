// --strict through the executable: a warning fails the run after the warnings are shown, and the output path
// keeps what it held; a run without warnings is the default run.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

const std::string kOldOutput = "the level that was there before";
const char* const kStrictLine = "ase2bzm: warnings are errors (--strict)\n";

struct Case {
    const char* name;
    std::string scene;
    std::string warnings;  // standard error of the run without --strict
};

std::vector<Case> warningCases() {
    std::string room = readFile(kRoomScene);
    const std::string planes = "*COLLISION_PLANES 6";
    EXPECT_NE(room.find(planes), std::string::npos);
    std::string shortVolume = room;
    shortVolume.replace(shortVolume.find(planes), planes.size(), "*COLLISION_PLANES 7");
    return {
        {"NoScene", "", "ARSE!\nase2bzm: warning: 'scene.ase' holds no ASE scene: the level is empty\n"},
        {"VolumeLeftOut", shortVolume, "ase2bzm: warning: collision volume 1 declares 7 planes and has 6: left out\n"},
        // After the room's wire a vertex is a point of its line; a plane past the volume's count joins it.
        {"TwoKinds", room + "*MESH_VERTEX 0 1e999 0 0\n*COLLISION_PLANE 0 1.0 0.0 0.0 1e999\n",
         "ase2bzm: warning: 1 line segment left out: a coordinate that is not a finite number\n"
         "ase2bzm: warning: 1 collision plane with a value that is not a finite number: kept as read\n"},
    };
}

TEST(Strict, AWarningFailsTheRunAndLeavesTheOutputAsItWas) {
    for (const Case& c : warningCases()) {
        SCOPED_TRACE(c.name);
        Workspace plain;
        plain.put("scene.ase", c.scene);
        const RunResult without = plain.run({"scene.ase", "out.bzm"});
        ASSERT_EQ(without.status, 0);
        ASSERT_EQ(without.err, c.warnings);

        for (const char* quiet : {"", "-q"}) {
            SCOPED_TRACE(quiet);
            Workspace ws;
            ws.put("scene.ase", c.scene);
            writeFile(ws.work() / "out.bzm", kOldOutput);
            std::vector<std::string> args = {"--strict", "scene.ase", "out.bzm"};
            if (*quiet) args.push_back(quiet);
            const RunResult r = ws.run(args);
            EXPECT_EQ(r.status, 251);
            EXPECT_EQ(r.err, c.warnings + kStrictLine);
            EXPECT_EQ(readFile(ws.work() / "out.bzm"), kOldOutput);
            // The conversion ran whole: its dumps and trace are those of the run without --strict.
            EXPECT_EQ(r.out, *quiet ? std::string() : without.out);
            EXPECT_EQ(readFile(ws.log()), readFile(plain.log()));
            EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"out.bzm", "scene.ase", "zorvexout.txt"}));
        }
        // Nor is an output made where there was none.
        Workspace fresh;
        fresh.put("scene.ase", c.scene);
        EXPECT_EQ(fresh.run({"scene.ase", "new.bzm", "--strict", "--no-trace"}).status, 251);
        EXPECT_EQ(namesIn(fresh.work()), std::set<std::string>{"scene.ase"});
    }
}

TEST(Strict, WithoutWarningsItIsTheDefaultRun) {
    Workspace plain;
    const RunResult without = plain.run({kRoomScene, "out.bzm"});
    ASSERT_EQ(without.status, 0);
    Workspace ws;
    const RunResult r = ws.run({kRoomScene, "out.bzm", "--strict"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, without.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(ws.work() / "out.bzm"), readFile(plain.work() / "out.bzm"));
    EXPECT_EQ(readFile(ws.log()), readFile(plain.log()));
}

}  // namespace
}  // namespace ase2bzm::e2e
