// Nothing of its own: the targets that compile precompiled headers for others
// (cmake/KorvaneTargets.cmake) need a file to compile.
