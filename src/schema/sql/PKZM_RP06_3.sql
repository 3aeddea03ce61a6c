CREATE PROCEDURE PKZM_RP06_3 (
DTP DATE,
ANALIZA SMALLINT)
RETURNS (
NR INTEGER,
GRW INTEGER,
LPW INTEGER,
ILE FLOAT)
AS
DECLARE VARIABLE MAXKODOPER INTEGER;
DECLARE VARIABLE ID020 INTEGER;
DECLARE VARIABLE ID030 INTEGER;
DECLARE VARIABLE ID110 INTEGER;
DECLARE VARIABLE P20_LPW INTEGER;
DECLARE VARIABLE P40_GRW INTEGER;
DECLARE VARIABLE P40_LPW INTEGER;
DECLARE VARIABLE P80_GRW INTEGER;
DECLARE VARIABLE P80_LPW INTEGER;
DECLARE VARIABLE P150_GRW INTEGER;
DECLARE VARIABLE P150_LPW INTEGER;
DECLARE VARIABLE DZIEN DATE;
DECLARE VARIABLE DZIEN_DO DATE;
DECLARE VARIABLE NR_DO INTEGER;
DECLARE VARIABLE Z_GRW INTEGER;
DECLARE VARIABLE Z_LPW INTEGER;
DECLARE VARIABLE OST_GRW INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE K_ID INTEGER;
DECLARE VARIABLE C1 INTEGER;
DECLARE VARIABLE C2 INTEGER;
DECLARE VARIABLE C3 INTEGER;
DECLARE VARIABLE C4 INTEGER;
DECLARE VARIABLE C5 INTEGER;
DECLARE VARIABLE C6 INTEGER;
DECLARE VARIABLE PSY INTEGER;
DECLARE VARIABLE N_LPW INTEGER;
DECLARE VARIABLE G_RWODA INTEGER;
DECLARE VARIABLE G_WOJ INTEGER;
BEGIN
  DELETE FROM KZM_RP00;

  SELECT PINTEGER FROM PKZM_READPARI('MAXKODOPER') INTO :MAXKODOPER;
  SELECT PINTEGER FROM PKZM_READPARI('IDSTAWKA020') INTO :ID020;
  SELECT PINTEGER FROM PKZM_READPARI('IDSTAWKA030') INTO :ID030;
  SELECT PINTEGER FROM PKZM_READPARI('IDSTAWKA110') INTO :ID110;

  /* The columns of the allowances paid outside the kitchen; the P20 column totals P40, P80
     and P150 as well. A missing event type leaves its column unset. */
  P20_LPW = NULL;
  P40_GRW = NULL;
  P40_LPW = NULL;
  P80_GRW = NULL;
  P80_LPW = NULL;
  P150_GRW = NULL;
  P150_LPW = NULL;
  SELECT Z.LPW FROM KZM_ZDARZ Z WHERE Z.SKROT = 'P20' INTO :P20_LPW;
  SELECT Z.GRW, Z.LPW FROM KZM_ZDARZ Z WHERE Z.SKROT = 'P40' INTO :P40_GRW, :P40_LPW;
  SELECT Z.GRW, Z.LPW FROM KZM_ZDARZ Z WHERE Z.SKROT = 'P80' INTO :P80_GRW, :P80_LPW;
  SELECT Z.GRW, Z.LPW FROM KZM_ZDARZ Z WHERE Z.SKROT = 'P150' INTO :P150_GRW, :P150_LPW;

  /* One line per month: the first runs from DTP to the end of its month, each further one
     over the following calendar month. Lines are numbered from 1 for the whole year, or
     only ANALIZA for that one month. */
  IF (ANALIZA = -1) THEN
  BEGIN
    NR = 1;
    NR_DO = 12;
  END
  ELSE
  BEGIN
    NR = ANALIZA;
    NR_DO = ANALIZA;
  END
  /* Corrections are counted under the group of the last printed event type. */
  OST_GRW = NULL;
  SELECT MAX(Z.GRW) FROM KZM_ZDARZ Z WHERE Z.GRW > 0 INTO :OST_GRW;
  DZIEN = DTP;
  WHILE (NR <= NR_DO) DO
  BEGIN
    DZIEN_DO = DATEADD(MONTH, 1, DZIEN - EXTRACT(DAY FROM DZIEN) + 1) - 1;
    /* Every cell of the line is written, 0 when nothing counts in it: every printed event
       type (and the P20 column again for P40, P80 and P150), the seven payout classes, every
       correction code, the water of soldiers and of civilians. The counts below add to them;
       the cells of a line add up in the result. */
    INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE)
    SELECT :NR, Z.GRW, Z.LPW, 0 FROM KZM_ZDARZ Z WHERE Z.GRW > 0;
    IF (P20_LPW IS NOT NULL) THEN
      INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE)
      SELECT :NR, Z.GRW, :P20_LPW, 0 FROM KZM_ZDARZ Z
      WHERE Z.GRW > 0 AND ((Z.GRW = :P40_GRW AND Z.LPW = :P40_LPW) OR
                           (Z.GRW = :P80_GRW AND Z.LPW = :P80_LPW) OR
                           (Z.GRW = :P150_GRW AND Z.LPW = :P150_LPW));
    INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE)
    SELECT :NR, 3, 100 + K.K, 0 FROM (
      SELECT 1 AS K FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE
      UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE
      UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE
      UNION ALL SELECT 7 FROM RDB$DATABASE) K;
    INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE)
    SELECT :NR, :OST_GRW, 300 + S.ID, 0 FROM KZM_SZKODY_2 S;
    INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, 200, 201, 0);
    INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, 200, 202, 0);

    /* The month's plan rows in one grouped pass, each group counted in its cells: its event
       type's column (a row without an event type, 0, in none) and for P40, P80 and P150 the
       P20 column too; its payout class by food rate and resulting percentage (020 at 60, 100
       and 200 %, 030 at 60 and 100 %) and by 110 payout (70 and 150 %); its correction's
       column; for correction 5 the column of the event type it names; the water of soldiers
       or of civilians. The 110 payout is read from STAWKA_DW110: the plan procedures copy it
       there from the event type and write RSTAWKA_DW110 only as 0, and the payout lists pay
       the 110 days by STAWKA_DW110 too. The rows are grouped by their columns as stored, with
       nothing computed per row but the soldier test: a NULL groups apart from 0, and the tests
       below treat both alike. */
    FOR SELECT G.IDZDARZ, Z.GRW, Z.LPW, G.IDSTAWKA, G.RDW, G.DW110, S.ID, Z5.GRW, Z5.LPW,
               G.RWODA, G.WOJ, G.N
        FROM (SELECT D.IDZDARZ, D.IDSTAWKA, D.RSTAWKA_DW AS RDW, D.STAWKA_DW110 AS DW110,
                     D.POPRAWKA, D.S5, D.RWODA, IIF(D.NR_OPER < :MAXKODOPER, 1, 0) AS WOJ,
                     COUNT(*) AS N
              FROM KZM_DANE D
              WHERE D.DATA >= :DZIEN AND D.DATA <= :DZIEN_DO
              GROUP BY 1, 2, 3, 4, 5, 6, 7, 8) G
        LEFT JOIN KZM_ZDARZ Z ON Z.ID = G.IDZDARZ AND G.IDZDARZ <> 0 AND Z.GRW > 0
        LEFT JOIN KZM_ZDARZ Z5 ON Z5.ID = G.S5 AND G.S5 > 0 AND Z5.GRW > 0
        LEFT JOIN KZM_SZKODY_2 S ON S.ID = G.POPRAWKA
        INTO :K_ID, :Z_GRW, :Z_LPW, :C1, :C2, :C3, :C4, :C5, :C6, :G_RWODA, :G_WOJ, :N
    DO
    BEGIN
      IF (Z_GRW IS NOT NULL) THEN
      BEGIN
        INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, :Z_GRW, :Z_LPW, :N);
        IF (P20_LPW IS NOT NULL AND
            ((Z_GRW = P40_GRW AND Z_LPW = P40_LPW) OR
             (Z_GRW = P80_GRW AND Z_LPW = P80_LPW) OR
             (Z_GRW = P150_GRW AND Z_LPW = P150_LPW))) THEN
          INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, :Z_GRW, :P20_LPW, :N);
      END
      N_LPW = NULL;
      IF (C1 = ID020 AND C2 = 60) THEN N_LPW = 101;
      ELSE IF (C1 = ID020 AND C2 = 100) THEN N_LPW = 102;
      ELSE IF (C1 = ID020 AND C2 = 200) THEN N_LPW = 103;
      ELSE IF (C1 = ID030 AND C2 = 60) THEN N_LPW = 104;
      ELSE IF (C1 = ID030 AND C2 = 100) THEN N_LPW = 105;
      IF (N_LPW IS NOT NULL) THEN
        INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, 3, :N_LPW, :N);
      IF (C3 = 70) THEN
        INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, 3, 106, :N);
      ELSE IF (C3 = 150) THEN
        INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, 3, 107, :N);
      IF (C4 IS NOT NULL) THEN
        INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, :OST_GRW, 300 + :C4, :N);
      IF (C5 IS NOT NULL) THEN
        INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, :C5, :C6, :N);
      IF (G_RWODA = 1) THEN
        INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE)
        VALUES (:NR, 200, IIF(:G_WOJ = 1, 201, 202), :N);
    END

    /* The month's dog rations, 0 when it has none. */
    PSY = NULL;
    SELECT SUM(P.ILOSC) FROM KZM_PSY P WHERE P.DATA >= :DZIEN AND P.DATA <= :DZIEN_DO
    INTO :PSY;
    INSERT INTO KZM_RP00 (NR, GRW, LPW, ILE) VALUES (:NR, 999, 999, COALESCE(:PSY, 0));

    DZIEN = DZIEN_DO + 1;
    NR = NR + 1;
  END

  FOR SELECT R.NR, R.GRW, R.LPW, SUM(R.ILE) FROM KZM_RP00 R
      GROUP BY R.NR, R.GRW, R.LPW
      ORDER BY R.NR, R.GRW, R.LPW
      INTO :NR, :GRW, :LPW, :ILE
  DO
    SUSPEND;
END;
