/*
 * Constructs a pointer hash table keyed by one record field.
 */
#include "symbol_table.h"

QZ_IMPLEMENT_DYNAMIC(CSymbolTable, CQZPtrHashTbl2)

CSymbolTable::CSymbolTable(int keyOffset, int keyLength)
    : CQZPtrHashTbl2(keyOffset, keyLength, kBuckets, kBlockSize) {}
