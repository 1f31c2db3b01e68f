// Molecules brought into the drawing: a molecule of 100 heavy atoms read
// from SMILES, laid out by RDKit and drawn (under one display frame,
// 16 ms); korv-convert putting 1,000 SD records into a library, one entry
// each (under 2 s).
#include "full_drawing.h"
#include "targets.h"

#include "chem/chem.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

static std::string Dir;

// One molecule of 100 heavy atoms: eight tyrosine-like residues (rings,
// stereocentres, amides) ending in a double bond of given geometry.
static std::string HundredAtoms() {
    std::string smiles = "C";
    for (int i = 0; i < 8; ++i) smiles += "[C@@H](Cc1ccc(O)cc1)NC(=O)";   // 12 heavy atoms each
    return smiles + "/C=C/C";
}

static void BM_ImportHundredAtoms(benchmark::State& state) {
    std::string smiles = HundredAtoms();
    size_t atoms = 0;
    for (auto _ : state) {
        ResetStore();
        MolInput in = ReadMolecules(smiles, MolFormat::Smiles);
        int na, nb;
        std::vector<std::string> refused;
        if (!DrawableMolecules(in, false, &na, &nb, &refused)) return state.SkipWithError("the molecule was refused");
        Struc* s = BuildMolecules(in, 600, false);
        if (!s) return state.SkipWithError("the molecule was not drawn");
        atoms = in.mols[0].mol.atoms.size();
    }
    if (atoms != 100) state.SkipWithError("not 100 atoms");
    state.counters["atoms"] = double(atoms);
}
BENCHMARK(BM_ImportHundredAtoms)->Unit(benchmark::kMillisecond);

#ifdef KORV_CONVERT
static void BM_ThousandSdRecordsIntoLibrary(benchmark::State& state) {
    // RDKit's PubChem records (2-D), five times over: 1,000 records.
    std::ifstream f("/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf");
    std::stringstream text;
    text << f.rdbuf();
    if (text.str().empty()) return state.SkipWithError("no pubchem.200.sdf: install rdkit-data");
    std::string sdf = Dir + "/in.sdf", lib = Dir + "/LIB.K11";
    {
        std::ofstream out(sdf);
        for (int i = 0; i < 5; ++i) out << text.str();
    }
    std::string cmd = "QT_QPA_PLATFORM=offscreen '" KORV_CONVERT "' --to k11 '" + sdf + "' '" + lib + "' 2>/dev/null";
    for (auto _ : state) {
        std::filesystem::remove(lib);
        auto start = std::chrono::steady_clock::now();
        int rc = std::system(cmd.c_str());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) state.SkipWithError("korv-convert failed");
        if (!std::filesystem::exists(lib)) state.SkipWithError("no library written");
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove(sdf);
    std::filesystem::remove(lib);
}
BENCHMARK(BM_ThousandSdRecordsIntoLibrary)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
    Dir = BootBench("import");
    if (Dir.empty()) return 1;
    SetPoolCapacity(4000, 4000);
    return RunBenchmarks(argc, argv, {{"BM_ImportHundredAtoms", 16, "ms"}, {"BM_ThousandSdRecordsIntoLibrary", 2, "s"}});
}
